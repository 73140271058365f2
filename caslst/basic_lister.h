// BASIC lines of a program block: keywords spelt out, hidden numbers left out.
#pragma once

#include <cstdint>
#include <span>

#include "caslst/lister_state.h"

namespace zx::caslst {

void listBasicProgram(ListingState& state, std::span<const std::uint8_t> program);
// False when the line could not be listed to its end (then the walk stops).
bool listBasicLine(ListingState& state, ByteCursor& cursor);

// The spacing rule shared with strings: a statement keyword, LINE to STEP, OR
// and AND get a blank in front unless the last character written is one.
// Writes the text of code c and keeps last up to date.
bool writeSpectrumCode(ListingState& state, std::uint8_t c, char& last);

// How many of the next bytes (at most limit) are printable ASCII that every
// character set shows unchanged: such a run is its own text.
std::size_t plainRun(const ByteCursor& cursor, std::size_t limit);

// last starts as a character that is not a blank.
constexpr char kNoBlankYet = static_cast<char>(168);

}  // namespace zx::caslst
