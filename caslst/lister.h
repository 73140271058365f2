// SPDX-License-Identifier: GPL-3.0-or-later
// CASLST's frame: command line, the tape file, the listing and its one message.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "caslst/lister_state.h"
#include "caslst/listing_settings.h"
#include "common/text.h"
#include "frame/command_line.h"
#include "frame/error_box.h"

namespace zx::caslst {

// params: the words after the program name; the inputs among them (the
// first word, then those splitInputWords picks) give no letters.
ListerOptions parseListerOptions(const std::vector<std::string>& params);
// A name without extension is a tape first, then a disk.
constexpr std::string_view kTapeExtensions[] = {".TAP", ".TZX", ".TRD", ".SCL", ".DSK", ".$B", ".$C", ".$D", ".$#"};

// The cleaned name of parameter 1 as the FILE: line shows it: with the
// default extension (.TAP, else .TZX) that finds the file, ".TAP" when none does.
Text tapeFileName(const std::string& param);

// An input among several that failed: its reason line, and no box.
struct InputFailure {
  std::string name;  // as typed
  Status reason;     // the message itself where no layer gave a cause
};

struct ListerOutcome {
  std::vector<InputFailure> failures;  // with several inputs, in their order
  Text boxMessage;            // for the console box; empty for none
  bool errorReported = false; // a message went to the box or into the listing
  std::string reasonName;     // the file the reason is of, as typed
  Status reason;              // for the line behind the message
  bool stoppedAtRefusal = false;  // a block K would have stepped over ended the listing
};

// The empty line and the "FILE: " line, left open and flushed: false, with
// the message set, when the output takes nothing.
bool writeFileLine(ListingState& state, std::string_view name);
// The listing of a tape read into memory: the "FILE: " line and every block.
void listTape(ListingState& state, std::string_view name, std::span<const std::uint8_t> tape);
// Hands the listing on and, with E, writes the message as its last line.
// Answers whether the run reported an error (in the listing or still pending).
bool finishListing(ListingState& state);

// Runs the lister; listing is null when the output cannot be opened.
ListerOutcome runLister(const std::vector<std::string>& params, OutputSink* listing,
                        const ListerSettings& settings = {});

extern const ErrorBox kCaslstBox;
extern const ToolInfo kCaslstTool;

// The whole program; returns the exit status.
int caslstMain(int argc, char** argv);

}  // namespace zx::caslst
