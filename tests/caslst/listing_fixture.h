// SPDX-License-Identifier: GPL-3.0-or-later
// In-memory listings and hand-built tape bytes for the lister's tests.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "caslst/lister_state.h"
#include "caslst/listing_writer.h"
#include "limited_sink.h"
#include "support/tzx_blocks.h"

namespace zx::caslst::test {

using Bytes = std::vector<std::uint8_t>;

inline Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }
inline std::string textOf(std::initializer_list<int> codes) {
  std::string s;
  for (int c : codes) s.push_back(static_cast<char>(c));
  return s;
}
inline void add(Bytes& out, std::initializer_list<int> bytes) {
  for (int b : bytes) out.push_back(static_cast<std::uint8_t>(b));
}
inline void add(Bytes& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }
inline void add(Bytes& out, const Bytes& more) {
  for (std::uint8_t b : more) out.push_back(b);
}
inline void addWord(Bytes& out, unsigned value) { add(out, {int(value & 0xFF), int((value >> 8) & 0xFF)}); }

// A listing collected in memory.
struct Listing {
  explicit Listing(ListerOptions options = {}) : writer(sink), state(options, writer) {}
  std::string text() {
    writer.flush();
    return sink.bytes();
  }
  MemorySink sink;
  ListingWriter writer;
  ListingState state;
};

using zx::test::tzx::headerBlock;
using zx::test::tzx::headerBody;
using zx::test::tzx::tapeBlock;

inline Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) add(all, p);
  return all;
}

// A BASIC line: number high byte first, length, text and ENTER.
inline Bytes basicLine(unsigned number, const Bytes& text) {
  Bytes line{static_cast<std::uint8_t>(number >> 8), static_cast<std::uint8_t>(number & 0xFF)};
  addWord(line, static_cast<unsigned>(text.size() + 1));
  add(line, text);
  line.push_back(13);
  return line;
}

// Five-byte integer form.
inline Bytes smallInteger(int value) {
  unsigned w = static_cast<unsigned>(value < 0 ? value + 65536 : value);
  return Bytes{0, static_cast<std::uint8_t>(value < 0 ? 255 : 0), static_cast<std::uint8_t>(w & 0xFF),
               static_cast<std::uint8_t>(w >> 8), 0};
}

}  // namespace zx::caslst::test
