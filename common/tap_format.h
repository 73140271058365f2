// The .TAP tape image: blocks of a length word, a flag byte, a body and a
// checksum. REELMAKE writes it, CASLST reads it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "common/text.h"

namespace zx::tap {

constexpr std::size_t kLengthWordSize = 2;
constexpr std::uint8_t kHeaderFlag = 0;
constexpr std::uint8_t kDataFlag = 255;

// A header block: flag, 17-byte body, checksum.
constexpr std::size_t kHeaderBlockLength = 19;
constexpr std::size_t kHeaderBodySize = 17;
// Offsets in a header body.
constexpr std::size_t kTypeOffset = 0;
constexpr std::size_t kNameOffset = 1;        // 10 bytes, filled up with blanks
constexpr std::size_t kNameSize = 10;
constexpr std::size_t kDataLengthOffset = 11;
constexpr std::size_t kParam1Offset = 13;     // auto-start line, start address
constexpr std::size_t kParam2Offset = 15;     // program: length of the program part

// Header types.
constexpr std::uint8_t kProgramType = 0;
constexpr std::uint8_t kNumberArrayType = 1;
constexpr std::uint8_t kCharArrayType = 2;
constexpr std::uint8_t kBytesType = 3;

// The fields of a header body.
struct Header {
  std::uint8_t type = 0;  // kProgramType to kBytesType
  std::array<std::uint8_t, kNameSize> name{};
  std::uint16_t dataLength = 0;
  std::uint16_t param1 = 0;  // auto-start line, start address
  std::uint16_t param2 = 0;  // program: length of the program part
};

inline Header decodeHeader(std::span<const std::uint8_t, kHeaderBodySize> body) {
  Header header;
  header.type = body[kTypeOffset];
  for (std::size_t i = 0; i < kNameSize; ++i) header.name[i] = body[kNameOffset + i];
  header.dataLength = wordAt(body.data(), kDataLengthOffset);
  header.param1 = wordAt(body.data(), kParam1Offset);
  header.param2 = wordAt(body.data(), kParam2Offset);
  return header;
}

inline std::array<std::uint8_t, kHeaderBodySize> encodeHeader(const Header& header) {
  std::array<std::uint8_t, kHeaderBodySize> body{};
  body[kTypeOffset] = header.type;
  for (std::size_t i = 0; i < kNameSize; ++i) body[kNameOffset + i] = header.name[i];
  putWord(body.data(), kDataLengthOffset, header.dataLength);
  putWord(body.data(), kParam1Offset, header.param1);
  putWord(body.data(), kParam2Offset, header.param2);
  return body;
}

inline std::uint8_t xorChecksum(std::span<const std::uint8_t> bytes) {
  std::uint8_t x = 0;
  for (std::uint8_t b : bytes) x ^= b;
  return x;
}

}  // namespace zx::tap
