// Spectrum characters as code page 437 (optionally as graphic pairs), Windows-1252 or UTF-8.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "caslst/lister_state.h"

namespace zx::caslst {

// Appends the one or two bytes that stand for Spectrum code c.
void appendSpectrumChar(std::string& out, std::uint8_t c, const ListerOptions& options);
// Its UTF-8 form, whatever the options.
void appendSpectrumUtf8(std::string& out, std::uint8_t c);
// The two half-block bytes for a block graphic 128 to 143.
std::string graphicPair(std::uint8_t c);
// writeSpectrumText through a text of the exact size, which decides whether
// the buffer is handed on first.
bool writeSpectrumTextExactly(ListingState& state, std::string_view text);

// Maps every character of text and writes the result; sets the write message on failure.
inline bool writeSpectrumText(ListingState& state, std::string_view text) {
  // Straight into the listing's buffer while the widest form of every code
  // fits: one fixed-size copy a character.
  char* out = state.out.spaceFor(text.size() * CharTable::kWidest + 1);
  if (out == nullptr) return writeSpectrumTextExactly(state, text);
  for (char ch : text) {
    const auto c = static_cast<std::uint8_t>(ch);
    std::memcpy(out, state.chars.bytes[c].data(), sizeof state.chars.bytes[c]);
    out += state.chars.sizes[c];
  }
  state.out.commit(out);
  return true;
}

}  // namespace zx::caslst
