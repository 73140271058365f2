// SPDX-License-Identifier: GPL-3.0-or-later
// .TAP and .TZX blocks built byte by byte, for the tests, the fuzz seeds,
// the benchmarks and the bundled examples.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace zx::test::tzx {

using Bytes = std::vector<std::uint8_t>;

inline void add(Bytes& out, std::initializer_list<unsigned> bytes) {
  for (unsigned b : bytes) out.push_back(static_cast<std::uint8_t>(b));
}
inline void add(Bytes& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }
inline void add(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }
// Little-endian, width bytes.
inline void addValue(Bytes& out, std::size_t value, unsigned width) {
  for (unsigned i = 0; i < width; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Signature and version.
inline Bytes fileHeader(unsigned major = 1, unsigned minor = 20) {
  return {'Z', 'X', 'T', 'a', 'p', 'e', '!', 0x1A, static_cast<std::uint8_t>(major),
          static_cast<std::uint8_t>(minor)};
}

// What a .TAP block holds behind its length word: flag, body, checksum.
inline Bytes blockData(unsigned flag, const Bytes& body) {
  Bytes b;
  b.reserve(body.size() + 2);
  b.push_back(static_cast<std::uint8_t>(flag));
  add(b, body);
  std::uint8_t x = static_cast<std::uint8_t>(flag);
  for (std::uint8_t v : body) x ^= v;
  b.push_back(x);
  return b;
}

// A .TAP block: length word, flag, body, checksum.
inline Bytes tapeBlock(unsigned flag, const Bytes& body) {
  Bytes b;
  addValue(b, body.size() + 2, 2);
  add(b, blockData(flag, body));
  return b;
}

// A 17-byte header body: type, name filled to 10 with blanks (or cut there),
// length, param1, param2.
inline Bytes headerBody(unsigned type, std::string_view name, unsigned length, unsigned param1, unsigned param2) {
  Bytes body{static_cast<std::uint8_t>(type)};
  std::string padded(name);
  padded.resize(10, ' ');
  add(body, padded);
  addValue(body, length, 2);
  addValue(body, param1, 2);
  addValue(body, param2, 2);
  return body;
}

inline Bytes headerBlock(unsigned type, std::string_view name, unsigned length, unsigned param1, unsigned param2) {
  return tapeBlock(0, headerBody(type, name, length, param1, param2));
}

// 0x10: pause, length word, data.
inline Bytes standardBlock(const Bytes& data, unsigned pauseMs = 1000) {
  Bytes b{0x10};
  addValue(b, pauseMs, 2);
  addValue(b, data.size(), 2);
  add(b, data);
  return b;
}

// 0x11 with the ROM's timings: pilot, two syncs, zero and one bits, pilot
// length, used bits of the last byte, pause, 3-byte length, data.
inline Bytes turboBlock(const Bytes& data, unsigned usedBits = 8, unsigned pauseMs = 1000) {
  Bytes b{0x11};
  for (unsigned v : {2168u, 667u, 735u, 855u, 1710u, 3223u}) addValue(b, v, 2);
  b.push_back(static_cast<std::uint8_t>(usedBits));
  addValue(b, pauseMs, 2);
  addValue(b, data.size(), 3);
  add(b, data);
  return b;
}

// 0x14: zero and one bits, used bits, pause, 3-byte length, data.
inline Bytes pureDataBlock(const Bytes& data, unsigned usedBits = 8, unsigned pauseMs = 1000) {
  Bytes b{0x14};
  addValue(b, 855, 2);
  addValue(b, 1710, 2);
  b.push_back(static_cast<std::uint8_t>(usedBits));
  addValue(b, pauseMs, 2);
  addValue(b, data.size(), 3);
  add(b, data);
  return b;
}

inline Bytes pauseBlock(unsigned ms) {
  Bytes b{0x20};
  addValue(b, ms, 2);
  return b;
}

inline Bytes textBlock(std::string_view text) {
  Bytes b{0x30, static_cast<std::uint8_t>(text.size())};
  add(b, text);
  return b;
}

// 0x32: length of the rest, entry count, then id, length and text per entry.
inline Bytes archiveInfoBlock(std::initializer_list<std::pair<unsigned, std::string_view>> entries) {
  Bytes rest{static_cast<std::uint8_t>(entries.size())};
  for (const auto& [id, text] : entries) {
    add(rest, {id, static_cast<unsigned>(text.size())});
    add(rest, text);
  }
  Bytes b{0x32};
  addValue(b, rest.size(), 2);
  add(b, rest);
  return b;
}

struct NamedBlock {
  const char* name;
  Bytes bytes;
};

// One block of every kind that carries no data a lister reads, each with
// content of its kind, and one of an id the format leaves to extensions.
inline std::vector<NamedBlock> nonDataBlocks() {
  Bytes csw{0x18};
  addValue(csw, 10 + 3, 4);
  add(csw, {0xE8, 0x03, 0x44, 0xAC, 0x00, 0x01, 3, 0, 0, 0, 10, 20, 30});  // pause, rate, RLE, pulses
  Bytes generalized{0x19};
  addValue(generalized, 14, 4);
  add(generalized, {0xE8, 0x03, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 2});  // pause, no pilot, no data
  Bytes custom{0x35};
  add(custom, "POKEs           ");  // the id fills 16 bytes
  addValue(custom, 3, 4);
  add(custom, {1, 2, 3});
  return {
      {"pureTone", {0x12, 0x78, 0x08, 0x97, 0x0C}},
      {"pulseSequence", {0x13, 2, 0x9B, 0x02, 0xDF, 0x02}},
      {"directRecording", {0x15, 79, 0, 0xE8, 0x03, 8, 3, 0, 0, 0xFF, 0x00, 0xFF}},
      {"c64RomData", {0x16, 3, 0, 0, 0, 1, 2, 3}},
      {"c64TurboData", {0x17, 2, 0, 0, 0, 1, 2}},
      {"cswRecording", csw},
      {"generalizedData", generalized},
      {"pause", pauseBlock(1000)},
      {"stopTheTape", pauseBlock(0)},
      {"groupStart", {0x21, 4, 'G', 'a', 'm', 'e'}},
      {"groupEnd", {0x22}},
      {"jump", {0x23, 0xFE, 0xFF}},
      {"loopStart", {0x24, 3, 0}},
      {"loopEnd", {0x25}},
      {"callSequence", {0x26, 2, 0, 1, 0, 2, 0}},
      {"returnFromSequence", {0x27}},
      {"selectBlock", {0x28, 8, 0, 1, 1, 0, 4, 'L', 'o', 'a', 'd'}},
      {"stopIn48K", {0x2A, 0, 0, 0, 0}},
      {"setSignalLevel", {0x2B, 1, 0, 0, 0, 1}},
      {"textDescription", textBlock("Side A")},
      {"message", {0x31, 5, 3, 'H', 'i', '!'}},
      {"archiveInfo", archiveInfoBlock({{0x00, "Example"}, {0x03, "1982"}})},
      {"hardwareType", {0x33, 2, 0, 0, 1, 0, 1, 3}},
      {"emulationInfo", {0x34, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"customInfo", custom},
      {"snapshot", {0x40, 0, 2, 0, 0, 0xAA, 0xBB}},
      {"glue", {0x5A, 'X', 'T', 'a', 'p', 'e', '!', 0x1A, 1, 20}},
      {"extensionId4B", {0x4B, 2, 0, 0, 0, 9, 9}},
      {"extensionIdFF", {0xFF, 0, 0, 0, 0}},
  };
}

inline Bytes join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) add(all, p);
  return all;
}

}  // namespace zx::test::tzx
