// SPDX-License-Identifier: GPL-3.0-or-later
// The .TAP tape image: blocks of a length word, then flag, body and checksum.
// Read, checked and written here; a header block's body as a typed header.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "tape/reader.h"

namespace zx::tape {

constexpr std::size_t kLengthWordSize = 2;
constexpr std::uint8_t kHeaderFlag = 0;
constexpr std::uint8_t kDataFlag = 255;
constexpr std::size_t kFlagSize = 1;
constexpr std::size_t kChecksumSize = 1;
// The largest body whose block (flag, body, checksum) the length word can count.
constexpr std::size_t kLargestBody = 0xFFFF - kFlagSize - kChecksumSize;

// A header block: flag, 17-byte body, checksum.
constexpr std::size_t kHeaderBodySize = 17;
constexpr std::size_t kHeaderBlockLength = kFlagSize + kHeaderBodySize + kChecksumSize;
constexpr std::size_t kNameSize = 10;  // filled up with blanks

// Header types.
constexpr std::uint8_t kProgramType = 0;
constexpr std::uint8_t kNumberArrayType = 1;
constexpr std::uint8_t kCharArrayType = 2;
constexpr std::uint8_t kBytesType = 3;
constexpr std::uint8_t kLastHeaderType = kBytesType;

struct TapeHeader {
  std::uint8_t type = kProgramType;  // as stored: a type past kLastHeaderType is the reader's to refuse
  std::array<std::uint8_t, kNameSize> name{};
  std::uint16_t dataLength = 0;
  std::uint16_t start = 0;          // a program's auto-start line, a BYTES block's start address
  std::uint16_t programLength = 0;  // a program's part without the variables; 32768 for BYTES
};

TapeHeader decodeHeader(std::span<const std::uint8_t, kHeaderBodySize> body);
std::array<std::uint8_t, kHeaderBodySize> encodeHeader(const TapeHeader& header);

// The XOR of the bytes; a block's checksum is that of its flag and body.
std::uint8_t xorChecksum(std::span<const std::uint8_t> bytes);

enum class BlockCheck : std::uint8_t {
  sound,
  empty,           // the length word counts no byte
  unknownFlag,     // neither a header's nor a data block's
  headerLength,    // a header flag on a block of other than kHeaderBlockLength bytes
  checksumDiffers, // also a data flag alone, which has no checksum to agree
};

// A block's bytes from the flag on, checked.
struct TapBlock {
  std::uint8_t flag = kDataFlag;
  std::span<const std::uint8_t> body;  // without flag and checksum
  bool isHeader() const { return flag == kHeaderFlag; }
};

// block: the bytes the length word counts. checked holds the flag from the
// flag's check on, the body once sound.
BlockCheck checkBlock(std::span<const std::uint8_t> block, TapBlock& checked);

// Appends length word, flag, body and checksum; body at most kLargestBody bytes.
void appendBlock(std::vector<std::uint8_t>& tape, std::uint8_t flag, std::span<const std::uint8_t> body);

TapeStep nextTapBlock(std::span<const std::uint8_t> tape, std::size_t& position);

}  // namespace zx::tape
