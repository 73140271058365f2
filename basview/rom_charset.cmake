# SPDX-License-Identifier: GPL-3.0-or-later
# Writes OUT, a C++ source holding the 768 bytes at 0x3D00 of the ROM image ROM.
set(charset_offset 15616)
set(charset_size 768)
file(SIZE ${ROM} rom_size)
if(rom_size LESS 16384)
  message(FATAL_ERROR "${ROM} is no 48K ROM image (${rom_size} bytes)")
endif()
file(READ ${ROM} hex OFFSET ${charset_offset} LIMIT ${charset_size} HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# Eight bytes, one glyph, a line.
set(byte "0x[0-9a-f][0-9a-f],")
string(REGEX REPLACE "(${byte}${byte}${byte}${byte}${byte}${byte}${byte}${byte})" "\\1\n    " bytes "${bytes}")
string(STRIP "${bytes}" bytes)
file(WRITE ${OUT}.tmp
"// Generated from ${ROM}; do not edit.
#include <cstdint>

namespace zx::basview {

extern const std::uint8_t kRomCharset[${charset_size}] = {
    ${bytes}
};

}  // namespace zx::basview
")
file(RENAME ${OUT}.tmp ${OUT})
