// BASIC lines of a program block: keywords spelt out, hidden numbers left out.
#pragma once

#include <cstdint>
#include <span>

#include "caslst/char_map.h"
#include "caslst/lister_state.h"
#include "common/keywords.h"

namespace zx::caslst {

void listBasicProgram(ListingState& state, std::span<const std::uint8_t> program);

// writeSpectrumCode for a keyword's code.
bool writeKeywordCode(ListingState& state, std::uint8_t c, char& last);

// Writes the text of code c (a keyword with the blank the spacing rule asks
// for after last) and keeps last up to date; strings follow that rule too.
inline bool writeSpectrumCode(ListingState& state, std::uint8_t c, char& last) {
  if (c >= kFirstToken) return writeKeywordCode(state, c, last);
  last = static_cast<char>(c);
  return writeSpectrumText(state, std::string_view(&last, 1));
}

// How many of the next bytes (at most limit) are characters, not keywords:
// such a run is written through the character map as it stands.
std::size_t characterRun(const ByteCursor& cursor, std::size_t limit);

// last starts as a character that is not a blank.
constexpr char kNoBlankYet = static_cast<char>(168);

}  // namespace zx::caslst
