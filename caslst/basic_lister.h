// BASIC lines of a program block: keywords spelt out, hidden numbers left out.
#pragma once

#include <cstdint>
#include <span>

#include "caslst/lister_state.h"

namespace zx::caslst {

void listBasicProgram(ListingState& state, std::span<const std::uint8_t> program);

// Writes the text of code c (a keyword with the blank the spacing rule asks
// for after last) and keeps last up to date; strings follow that rule too.
bool writeSpectrumCode(ListingState& state, std::uint8_t c, char& last);

// How many of the next bytes (at most limit) are characters, not keywords:
// such a run is written through the character map as it stands.
std::size_t characterRun(const ByteCursor& cursor, std::size_t limit);

// last starts as a character that is not a blank.
constexpr char kNoBlankYet = static_cast<char>(168);

}  // namespace zx::caslst
