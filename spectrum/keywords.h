// The keywords the Spectrum's tokens stand for, and how a listing sets them off.
#pragma once

#include <cstdint>
#include <string_view>

#include "spectrum/charset.h"

namespace zx {

// Which codes are tokens: the 48K's 165 to 255, or the 128K's, where 163 and
// 164 are SPECTRUM and PLAY.
enum class KeywordSet : std::uint8_t {
  spectrum48,
  spectrum128,
};
constexpr std::uint8_t kSpectrumToken = 163;  // the 128K's own two, UDGs on the 48K
constexpr std::uint8_t kPlayToken = 164;

constexpr std::uint8_t firstToken(KeywordSet set) { return set == KeywordSet::spectrum128 ? kSpectrumToken : kFirstToken; }
constexpr bool isToken(std::uint8_t code, KeywordSet set) { return code >= firstToken(set); }

// A token's keyword as the Spectrum lists it (most end in one blank, none
// starts with one); empty for a code that is not a token of the set.
std::string_view tokenText(std::uint8_t code, KeywordSet set = KeywordSet::spectrum48);

// Statements and clauses (LINE to COPY, and the 128K's two) and OR and AND are
// set off by a blank unless the character before them is one; functions and
// comparisons are not.
constexpr bool takesLeadingBlank(std::uint8_t code) {
  return code == kSpectrumToken || code == kPlayToken || code == 197 || code == 198 || code >= 202;
}
constexpr bool blankBeforeToken(std::uint8_t code, char last) { return takesLeadingBlank(code) && last != ' '; }

}  // namespace zx
