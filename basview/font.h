// SPDX-License-Identifier: GPL-3.0-or-later
// The glyphs BASVIEW draws with when the snapshot gives none of its own.
#pragma once

#include <array>
#include <cstdint>

namespace zx::basview {

// Byte r is pixel row r from the top; bit 7 is the leftmost pixel, a set bit ink.
using Glyph = std::array<std::uint8_t, 8>;

// The 48K ROM's character set for codes 32 to 127, 8 bytes a code, taken from
// the ROM image at build time.
extern const std::uint8_t kRomCharset[768];

// Codes 0 to 31 show their number, 32 to 127 the ROM set, 128 to 143 the block
// graphics, 144 to 164 the letters A to U of the user-defined graphics, the
// rest are blank.
const Glyph& builtinGlyph(std::uint8_t code);

}  // namespace zx::basview
