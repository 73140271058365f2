// SPDX-License-Identifier: GPL-3.0-or-later
#include "tape/tap.h"

#include "common/text.h"

namespace zx::tape {

namespace {

constexpr std::size_t kFlagOffset = 0;
constexpr std::size_t kBodyOffset = kFlagSize;
// In a header body.
constexpr std::size_t kTypeOffset = 0;
constexpr std::size_t kNameOffset = 1;
constexpr std::size_t kDataLengthOffset = 11;
constexpr std::size_t kStartOffset = 13;
constexpr std::size_t kProgramLengthOffset = 15;

}  // namespace

TapeHeader decodeHeader(std::span<const std::uint8_t, kHeaderBodySize> body) {
  TapeHeader header;
  header.type = body[kTypeOffset];
  for (std::size_t i = 0; i < kNameSize; ++i) header.name[i] = body[kNameOffset + i];
  header.dataLength = wordAt(body.data(), kDataLengthOffset);
  header.start = wordAt(body.data(), kStartOffset);
  header.programLength = wordAt(body.data(), kProgramLengthOffset);
  return header;
}

std::array<std::uint8_t, kHeaderBodySize> encodeHeader(const TapeHeader& header) {
  std::array<std::uint8_t, kHeaderBodySize> body{};
  body[kTypeOffset] = header.type;
  for (std::size_t i = 0; i < kNameSize; ++i) body[kNameOffset + i] = header.name[i];
  putWord(body.data(), kDataLengthOffset, header.dataLength);
  putWord(body.data(), kStartOffset, header.start);
  putWord(body.data(), kProgramLengthOffset, header.programLength);
  return body;
}

std::uint8_t xorChecksum(std::span<const std::uint8_t> bytes) {
  std::uint8_t x = 0;
  for (std::uint8_t b : bytes) x ^= b;
  return x;
}

BlockCheck checkBlock(std::span<const std::uint8_t> block, TapBlock& checked) {
  if (block.empty()) return BlockCheck::empty;
  checked.flag = block[kFlagOffset];
  if (checked.flag != kHeaderFlag && checked.flag != kDataFlag) return BlockCheck::unknownFlag;
  if (checked.isHeader() && block.size() != kHeaderBlockLength) return BlockCheck::headerLength;
  if (block.size() < kFlagSize + kChecksumSize) return BlockCheck::checksumDiffers;
  const std::span<const std::uint8_t> body = block.subspan(kBodyOffset, block.size() - kFlagSize - kChecksumSize);
  if ((checked.flag ^ xorChecksum(body)) != block.back()) return BlockCheck::checksumDiffers;
  checked.body = body;
  return BlockCheck::sound;
}

void appendBlock(std::vector<std::uint8_t>& tape, std::uint8_t flag, std::span<const std::uint8_t> body) {
  const auto length = static_cast<std::uint16_t>(kFlagSize + body.size() + kChecksumSize);
  tape.push_back(static_cast<std::uint8_t>(length & 0xFF));
  tape.push_back(static_cast<std::uint8_t>(length >> 8));
  tape.push_back(flag);
  tape.insert(tape.end(), body.begin(), body.end());
  tape.push_back(static_cast<std::uint8_t>(flag ^ xorChecksum(body)));
}

TapeStep nextTapBlock(std::span<const std::uint8_t> tape, std::size_t& position) {
  TapeStep step;
  if (position >= tape.size()) return step;
  step.status = StepStatus::cutShort;
  step.at = position;
  const std::size_t left = tape.size() - position;
  const auto cutShort = [&](std::size_t missing) {
    step.missing = missing;
    step.stop = endsShort(missing, "the block at offset " + std::to_string(position));
    return step;
  };
  if (left < kLengthWordSize) return cutShort(kLengthWordSize - left);
  step.declaredLength = wordAt(tape.data(), position);
  if (left - kLengthWordSize < step.declaredLength) return cutShort(kLengthWordSize + step.declaredLength - left);
  step.status = StepStatus::block;
  step.block = tape.subspan(position + kLengthWordSize, step.declaredLength);
  position += kLengthWordSize + step.declaredLength;
  return step;
}

}  // namespace zx::tape
