// SPDX-License-Identifier: GPL-3.0-or-later
// What the parts of the tape lister share during one run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "caslst/listing_writer.h"
#include "common/status.h"
#include "common/text.h"
#include "spectrum/keywords.h"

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
  bool json = false;         // --json: one JSON object per input instead of the listing
  KeywordSet keywords = KeywordSet::spectrum48;  // --128: 163 and 164 are keywords

  // W wins over U.
  bool writesUtf8() const { return utf8 && !windows; }
};

inline constexpr std::string_view kCannotWrite = "Cannot write to output file!";
inline constexpr std::string_view kVariableDataError = "Error in variable data!";

struct ListingState {
  ListingState(const ListerOptions& opts, ListingWriter& writer)
      : options(opts), out(writer) {}

  ListerOptions options;  // one input's: a snapshot's machine sets its keyword set
  ListingWriter& out;
  Text message;  // the last one set, shown at the end; empty while all is well
  Status cause;  // why the walk ended, where the message does not tell it
  std::string typedName;  // the input's name as typed (an archive's member behind it), for --json

  bool fileLineOpen = true;        // the "FILE: " line is still open
  bool headerLineOpen = false;   // a header's line waits for its data block
  bool programPending = false;   // the last header was a program's
  std::uint16_t programLength = 0;
  bool blockRefused = false;     // with K, a block failed its checks
  bool basProgramWritten = false;  // --bas: a program's text is out, the next one goes behind an empty line
  bool stoppedAtRefusal = false; // without K, a block that failed its checks ended the walk
  // The data length of the header just checked: what the ROM loads of the block behind it.
  std::optional<std::uint16_t> announcedLength;

  // Sets the message (a later one replaces an earlier one) and answers false.
  bool fail(std::string_view text) {
    message = text;
    return false;
  }
  bool writeText(std::string_view text) { return out.writeText(text) || fail(kCannotWrite); }
  bool writeLine(std::string_view text = {}) { return out.writeLine(text) || fail(kCannotWrite); }
  // "*** " and the message, on a line of its own even after an open line.
  bool writeMessageLine(std::string_view text) {
    return (out.atLineStart() || out.writeLine()) && out.writeLine("*** " + Text(text));
  }
};

}  // namespace zx::caslst
