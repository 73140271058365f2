// The Spectrum's keyword tokens 165 to 255 and the lookup in NUL-separated tables.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/text.h"

namespace zx {

struct StringTable {
  std::string_view bytes;  // texts, each closed by NUL, then the end marker
  char endMarker;
};

extern const StringTable kKeywordTable;

// Codes inside a BASIC line.
constexpr std::uint8_t kFirstToken = 165;      // RND; every code from here on is a keyword
constexpr std::uint8_t kBackspaceCode = 8;
constexpr std::uint8_t kCursorRightCode = 9;
constexpr std::uint8_t kEnterCode = 13;
constexpr std::uint8_t kNumberMarker = 14;   // followed by the five-byte form
constexpr std::size_t kNumberMarkerSize = 6;  // the marker and those five bytes
constexpr std::uint8_t kInkCode = 16;        // INK, PAPER: parameter 0 to 7
constexpr std::uint8_t kPaperCode = 17;
constexpr std::uint8_t kFlashCode = 18;      // FLASH, BRIGHT, INVERSE: 0 or 1
constexpr std::uint8_t kBrightCode = 19;
constexpr std::uint8_t kInverseCode = 20;

// Statements and clauses (LINE to COPY) and OR and AND are set off by a
// blank unless the character before them is one; functions and comparisons
// are not.
constexpr bool takesLeadingBlank(std::uint8_t code) { return code == 197 || code == 198 || code >= 202; }

// Item n counted from 1; n = 0 counts as 1, an n past the last item gives "".
Text stringTableItem(const StringTable& table, std::uint16_t n);
// A token's keyword, or the code itself as a one-character text.
Text keywordText(std::uint8_t code);
// Every code's blankAndKeywordText, each at the start of a slot of its own.
constexpr std::size_t kKeywordCopySize = 16;  // a slot; longer than any text
constexpr std::size_t kCodeCount = 256;
struct SpacedKeywords {
  // A slot more than codes: a copy from behind the last text's blank stays inside.
  std::array<char, (kCodeCount + 1) * kKeywordCopySize> bytes;
  std::array<std::uint8_t, kCodeCount> sizes;
};
extern const SpacedKeywords kSpacedKeywords;
constexpr std::size_t kLongestSpacedKeyword = 11;  // " RANDOMIZE "

// " " followed by keywordText(code), without building a text. Its first
// kKeywordCopySize bytes, or those from behind the blank, can be read, so that
// one fixed-size copy writes any keyword.
inline std::string_view blankAndKeywordText(std::uint8_t code) {
  return {kSpacedKeywords.bytes.data() + code * kKeywordCopySize, kSpacedKeywords.sizes[code]};
}

}  // namespace zx
