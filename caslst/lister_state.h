// What the parts of the tape lister share during one run.
#pragma once

#include <cstddef>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "caslst/listing_writer.h"
#include "common/text.h"

namespace zx::caslst {

struct ListerOptions {
  bool program = false;      // P: BASIC lines of program blocks
  bool variables = false;    // V: their variables
  bool code = false;         // C: hex dump of every other data block
  bool holdHeaders = false;  // H: an empty line instead of a header's line
  bool windows = false;      // W: Windows-1252 instead of code page 437
  bool graphics = false;     // G: block graphics and UDGs as character pairs
  bool shortError = false;   // E: the message ends the listing instead of a box
  bool keepGoing = false;    // K: a refused block leaves a line and the walk goes on
  bool utf8 = false;         // U: UTF-8 instead of code page 437
  bool basText = false;      // --bas: the BASIC programs as zmakebas text instead of the listing

  // W wins over U.
  bool writesUtf8() const { return utf8 && !windows; }
};

// Every code's bytes in the listing's character set, made once per run.
struct CharTable {
  static constexpr std::size_t kWidest = 3;  // a UTF-8 character of the BMP
  // Four bytes a code, so that one fixed-size copy takes any of them.
  std::array<std::array<char, 4>, 256> bytes{};
  std::array<std::uint8_t, 256> sizes{};
};
// Defined with the character map.
CharTable charTableFor(const ListerOptions& options);

inline constexpr std::string_view kCannotWrite = "Cannot write to output file!";
inline constexpr std::string_view kVariableDataError = "Error in variable data!";

struct ListingState {
  ListingState(const ListerOptions& opts, ListingWriter& writer)
      : options(opts), chars(charTableFor(opts)), out(writer) {}

  const ListerOptions options;
  const CharTable chars;  // follows the options
  ListingWriter& out;
  Text pending;  // the last message set; empty while all is well
  std::string reason;  // what the tape reader says of the block that ended the walk

  bool firstBlock = true;        // the "FILE: " line is still open
  bool headerLineOpen = false;   // a header's line waits for its data block
  bool programPending = false;   // the last header was a program's
  std::uint16_t programLength = 0;
  bool blockRefused = false;     // with K, a block failed its checks

  std::string scratch;  // reused for mapped characters, so a line costs no allocation

  // Sets the message (a later one replaces an earlier one) and answers false.
  bool fail(std::string_view message) {
    pending = message;
    return false;
  }
  bool writeText(std::string_view text) { return out.writeText(text) || fail(kCannotWrite); }
  bool writeLine(std::string_view text = {}) { return out.writeLine(text) || fail(kCannotWrite); }
  // "*** " and the message, on a line of its own even after an open line.
  bool writeMessageLine(std::string_view message) {
    return (out.atLineStart() || out.writeLine()) && out.writeLine("*** " + Text(message));
  }
};

// A read position in a block body and the bytes left behind it. Readers test
// has() before every read, so nothing is read outside the body.
struct ByteCursor {
  std::span<const std::uint8_t> rest;

  std::size_t left() const { return rest.size(); }
  bool has(std::size_t n) const { return rest.size() >= n; }
  std::uint8_t byteAt(std::size_t i) const { return rest[i]; }
  std::uint16_t wordAt(std::size_t i) const {
    return static_cast<std::uint16_t>(rest[i] | (rest[i + 1] << 8));
  }
  bool consume(std::size_t n) {
    if (rest.size() < n) return false;
    rest = rest.subspan(n);
    return true;
  }
};

}  // namespace zx::caslst
