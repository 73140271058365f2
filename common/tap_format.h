// The .TAP tape image: blocks of a length word, a flag byte, a body and a
// checksum. REELMAKE writes it, CASLST reads it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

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

inline std::uint8_t xorChecksum(std::span<const std::uint8_t> bytes) {
  std::uint8_t x = 0;
  for (std::uint8_t b : bytes) x ^= b;
  return x;
}

}  // namespace zx::tap
