// SPDX-License-Identifier: GPL-3.0-or-later
// The Spectrum's character set: the codes every reader and writer of its
// text agrees on.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zx {

// Inside a BASIC line or a string.
constexpr std::uint8_t kBackspaceCode = 8;
constexpr std::uint8_t kCursorRightCode = 9;
constexpr std::uint8_t kEnterCode = 13;
constexpr std::uint8_t kNumberMarker = 14;   // followed by the five-byte form
constexpr std::uint8_t kInkCode = 16;        // INK, PAPER: parameter 0 to 7
constexpr std::uint8_t kPaperCode = 17;
constexpr std::uint8_t kFlashCode = 18;      // FLASH, BRIGHT, INVERSE: 0 or 1
constexpr std::uint8_t kBrightCode = 19;
constexpr std::uint8_t kInverseCode = 20;
constexpr std::uint8_t kOverCode = 21;
constexpr std::uint8_t kAtCode = 22;         // AT and TAB: two parameter bytes
constexpr std::uint8_t kTabCode = 23;

// The printable set.
constexpr std::uint8_t kFirstPrintableCode = 32;
constexpr std::uint8_t kPoundCode = 96;      // where ASCII has the backquote
constexpr std::uint8_t kCopyrightCode = 127;
constexpr std::uint8_t kFirstGraphicCode = 128;  // block graphics: 4 quadrant bits
constexpr std::uint8_t kFirstUdgCode = 144;  // the UDGs "A" to "U"
constexpr std::uint8_t kLastUdgCode = 164;   // on the 128K the last two are tokens
constexpr std::uint8_t kFirstToken = 165;    // RND; every code from here on is a keyword

// A colour code's parameter: INK and PAPER take a colour, FLASH, BRIGHT and
// INVERSE a switch.
constexpr std::uint8_t kLargestColour = 7;
constexpr std::uint8_t kLargestSwitch = 1;

constexpr bool isColourCode(std::uint8_t code) { return code >= kInkCode && code <= kInverseCode; }
// INK to TAB: the codes PRINT takes parameter bytes behind.
constexpr bool takesParameters(std::uint8_t code) { return code >= kInkCode && code <= kTabCode; }
constexpr std::size_t parameterCount(std::uint8_t code) { return code >= kAtCode ? 2 : 1; }
constexpr bool colourParameterInRange(std::uint8_t code, std::uint8_t parameter) {
  return parameter <= (code <= kPaperCode ? kLargestColour : kLargestSwitch);
}

}  // namespace zx
