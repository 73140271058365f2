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

// Room for mapText's bytes of a text of size characters.
constexpr std::size_t mappedRoom(std::size_t size) { return size * CharTable::kWidest + 1; }

// Writes code c mapped at out, one fixed-size copy (room: kWidest + 1); returns the end.
inline char* mapChar(const CharTable& chars, std::uint8_t c, char* out) {
  std::memcpy(out, chars.bytes[c].data(), sizeof chars.bytes[c]);
  return out + chars.sizes[c];
}

// Writes every character of text mapped at out; returns the end.
inline char* mapText(const CharTable& chars, std::string_view text, char* out) {
  for (char c : text) out = mapChar(chars, static_cast<std::uint8_t>(c), out);
  return out;
}

// Maps every character of text and writes the result; sets the write message on failure.
inline bool writeSpectrumText(ListingState& state, std::string_view text) {
  // Straight into the listing's buffer while the widest form of every code fits.
  char* out = state.out.spaceFor(mappedRoom(text.size()));
  if (out == nullptr) return writeSpectrumTextExactly(state, text);
  state.out.commit(mapText(state.chars, text, out));
  return true;
}

}  // namespace zx::caslst
