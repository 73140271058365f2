// SPDX-License-Identifier: GPL-3.0-or-later
#include "reelmake/tape_image.h"

#include "common/text.h"

namespace zx::reelmake {

std::array<std::uint8_t, kHeaderBodySize> headerBody(std::uint8_t type, std::string_view name,
                                                     std::uint16_t dataLength, std::uint16_t start,
                                                     std::uint16_t programLength) {
  tape::TapeHeader header{.type = type, .dataLength = dataLength, .start = start, .programLength = programLength};
  Text padded(name);
  padToLength(padded, kNameSize);
  for (std::size_t i = 0; i < kNameSize; ++i) header.name[i] = static_cast<std::uint8_t>(padded[i]);
  return tape::encodeHeader(header);
}

std::vector<std::uint8_t> buildTapeImage(std::string_view blockName, std::uint16_t start,
                                         std::span<const std::uint8_t> data, std::uint8_t type) {
  const auto length = static_cast<std::uint16_t>(data.size());
  const std::uint16_t programLength = type == kProgramType ? length : kBytesProgramLength;
  const auto header = headerBody(type, blockName, length, start, programLength);
  std::vector<std::uint8_t> image;
  image.reserve(2 * 4 + kHeaderBodySize + data.size());
  tape::appendBlock(image, kHeaderFlag, header);
  tape::appendBlock(image, kDataFlag, data);
  return image;
}

}  // namespace zx::reelmake
