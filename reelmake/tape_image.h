// Building .TAP images in memory: blocks, header bodies, checksums.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "common/tap_format.h"

namespace zx::reelmake {

using tap::kBytesType;
using tap::kCharArrayType;
using tap::kDataFlag;
using tap::kHeaderBodySize;
using tap::kHeaderFlag;
using tap::kNameSize;
using tap::kNumberArrayType;
using tap::kProgramType;
using tap::xorChecksum;
constexpr std::uint16_t kBytesParam2 = 32768;
// The largest body whose block (flag, body, checksum) the length word can count.
constexpr std::size_t kLargestBody = 65533;

// The 17 bytes of a header: type, name (cut or filled with blanks to 10),
// data length, param1, param2.
std::array<std::uint8_t, kHeaderBodySize> headerBody(std::uint8_t type, std::string_view name,
                                                     std::uint16_t dataLength, std::uint16_t param1,
                                                     std::uint16_t param2);

// Appends length word, flag, body and checksum; body at most kLargestBody bytes.
void appendTapeBlock(std::vector<std::uint8_t>& tape, std::uint8_t flag, std::span<const std::uint8_t> body);

// A header and its data block, as REELMAKE writes them: a program's param2 is
// its whole length, a BYTES block's is 32768.
std::vector<std::uint8_t> buildTapeImage(std::string_view blockName, std::uint16_t start,
                                         std::span<const std::uint8_t> data, std::uint8_t type);

}  // namespace zx::reelmake
