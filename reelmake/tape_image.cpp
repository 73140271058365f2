#include "reelmake/tape_image.h"

#include "common/text.h"

namespace zx::reelmake {

std::array<std::uint8_t, kHeaderBodySize> headerBody(std::uint8_t type, std::string_view name,
                                                     std::uint16_t dataLength, std::uint16_t param1,
                                                     std::uint16_t param2) {
  tap::Header header{.type = type, .dataLength = dataLength, .param1 = param1, .param2 = param2};
  Text padded(name);
  padToLength(padded, kNameSize);
  for (std::size_t i = 0; i < kNameSize; ++i) header.name[i] = static_cast<std::uint8_t>(padded[i]);
  return tap::encodeHeader(header);
}

void appendTapeBlock(std::vector<std::uint8_t>& tape, std::uint8_t flag, std::span<const std::uint8_t> body) {
  const auto length = static_cast<std::uint16_t>(body.size() + 2);
  tape.push_back(static_cast<std::uint8_t>(length & 0xFF));
  tape.push_back(static_cast<std::uint8_t>(length >> 8));
  tape.push_back(flag);
  tape.insert(tape.end(), body.begin(), body.end());
  tape.push_back(static_cast<std::uint8_t>(flag ^ xorChecksum(body)));
}

std::vector<std::uint8_t> buildTapeImage(std::string_view blockName, std::uint16_t start,
                                         std::span<const std::uint8_t> data, std::uint8_t type) {
  const auto length = static_cast<std::uint16_t>(data.size());
  const std::uint16_t param2 = type == kProgramType ? length : kBytesParam2;
  const auto header = headerBody(type, blockName, length, start, param2);
  std::vector<std::uint8_t> tape;
  tape.reserve(2 * 4 + kHeaderBodySize + data.size());
  appendTapeBlock(tape, kHeaderFlag, header);
  appendTapeBlock(tape, kDataFlag, data);
  return tape;
}

}  // namespace zx::reelmake
