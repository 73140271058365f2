// The Spectrum's keyword tokens 165 to 255 and the lookup in NUL-separated tables.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/text.h"

namespace zx {

struct StringTable {
  std::string_view bytes;  // texts, each closed by NUL, then the end marker
  char endMarker;
};

extern const StringTable kKeywordTable;

// Item n counted from 1; n = 0 counts as 1, an n past the last item gives "".
Text stringTableItem(const StringTable& table, std::uint16_t n);
// A token's keyword, or the code itself as a one-character text.
Text keywordText(std::uint8_t code);

}  // namespace zx
