// SPDX-License-Identifier: GPL-3.0-or-later
// A BASIC program as zmakebas text: `zmakebas -r` of the text gives the
// program's bytes back, byte for byte, wherever zmakebas can express them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "spectrum/basic_program.h"

namespace zx::spectrum {

// How the writer wants a line decoded: every byte its length counts in the
// items (the ENTER aside), and INK to TAB with all their parameter bytes,
// which it writes as escapes whatever they hold.
inline constexpr BasicLineRules kZmakebasLineRules{true, LineEnd::atLengthEveryByte, KeywordSet::spectrum48, true};

// Appends one line decoded under kZmakebasLineRules as zmakebas reads it:
// the number, a blank and the items; no newline.
void appendZmakebasLine(std::string& out, const BasicLine& line);

// What the '#' lines before a program tell of it.
struct ProgramOrigin {
  std::string_view name;                 // the header's name bytes, blanks behind it included
  std::optional<std::uint16_t> autostart;  // none when the header asks for none
  std::string source;                    // where it was read, e.g. "tape block 2 of GAME.TAP"
};

// Appends the '#' lines of origin, a '#' note for every place zmakebas
// cannot bring back, and the lines, each closed by a newline.
// declaredLength: the program's length as its header gives it; program holds
// what of it the block has (fewer bytes when the block ends first).
void appendZmakebasProgram(std::string& out, const ProgramOrigin& origin, std::size_t declaredLength,
                           std::span<const std::uint8_t> program);

// The five-byte form zmakebas stores behind the digits of text (decimal, or
// binary behind BIN); none where it would refuse the number.
std::optional<std::array<std::uint8_t, 5>> zmakebasNumberForm(std::string_view text, bool binary);

}  // namespace zx::spectrum
