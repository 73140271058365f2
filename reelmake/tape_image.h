// SPDX-License-Identifier: GPL-3.0-or-later
// Building .TAP images in memory: blocks, header bodies, checksums.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "tape/tap.h"

namespace zx::reelmake {

using tape::kBytesType;
using tape::kCharArrayType;
using tape::kDataFlag;
using tape::kHeaderBodySize;
using tape::kHeaderFlag;
using tape::kNameSize;
using tape::kNumberArrayType;
using tape::kProgramType;
using tape::kLargestBody;
using tape::xorChecksum;
constexpr std::uint16_t kBytesProgramLength = 32768;  // what a BYTES header holds in the program length

// The 17 bytes of a header, its name cut or filled with blanks to 10.
std::array<std::uint8_t, kHeaderBodySize> headerBody(std::uint8_t type, std::string_view name,
                                                     std::uint16_t dataLength, std::uint16_t start,
                                                     std::uint16_t programLength);

// A header and its data block, as REELMAKE writes them: a program's program length is
// its whole length, a BYTES block's is 32768.
std::vector<std::uint8_t> buildTapeImage(std::string_view blockName, std::uint16_t start,
                                         std::span<const std::uint8_t> data, std::uint8_t type);

}  // namespace zx::reelmake
