#include "caslst/lister.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include "caslst/tape_block.h"
#include "common/console.h"
#include "common/fatal.h"
#include "common/filename.h"
#include "common/files.h"
#include "common/startup.h"

namespace zx::caslst {

namespace {

// Tapes far beyond anything a Spectrum saved are not taken into memory.
constexpr std::size_t kTapeFileLimit = std::size_t{1} << 30;

constexpr std::string_view kBoxLines[] = {
    "",
    "******************************************",
    "*        C A S L S T . E X E  V1.0       *",
    "*        =========================       *",
    "*                                        *",
    "*   Lists the blocks of a ZX Spectrum    *",
    "*   .TAP tape image as text.             *",
    "*                                        *",
    "******************************************",
    "",
    "The following error has occurred:",
};

// In code page 437: \xB3 is the vertical line, \xC4 the horizontal, \xD9 the corner.
constexpr std::string_view kUsageLines[] = {
    "",
    "Syntax: CASLST <.TAP-file> [P] [V] [C] [N] [W] [G] [E]",
    "                            \xB3   \xB3   \xB3   \xB3   \xB3   \xB3   \xB3",
    "   Output program listing  <\xD9   \xB3   \xB3   \xB3   \xB3   \xB3   \xB3",
    "   Output variable data    <\xC4\xC4\xC4\xC4\xD9   \xB3   \xB3   \xB3   \xB3   \xB3",
    "   Output code data        <\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9   \xB3   \xB3   \xB3   \xB3",
    "   Hold back header infos  <\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9   \xB3   \xB3   \xB3",
    "   Output for Windows      <\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9   \xB3   \xB3",
    "   Emulate graphic chars   <\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9   \xB3",
    "   Output short error-message <\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9",
    "",
};

// Standard output counts as created when it is open for writing.
// Standard output that was closed at start is told apart from the /dev/null
// the start put in its place.
bool standardOutputWritable() {
  int flags = ::fcntl(STDOUT_FILENO, F_GETFL);
  return flags != -1 && (flags & O_ACCMODE) != O_RDONLY && !standardDescriptorWasClosed(STDOUT_FILENO);
}

// The tape on disk is the name as typed, with ".TAP" when it has none, else
// the cleaned name shown matched case-blind. A name
// without an extension that gives no such file may name a file itself (a FIFO,
// a process substitution's /dev/fd/N); shown then comes without ".TAP".
bool readTapeFile(const std::string& param, std::vector<std::uint8_t>& tape, Text& shown) {
  const Text typed(param.substr(0, kPathCapacity));
  Text withExtension = typed;
  addDefaultExtension(withExtension, ".TAP");
  std::string path = findInputFile(withExtension, shown);
  if (!fileExists(path) && withExtension != typed && fileExists(typed)) {
    shown = upperCaseCopy(stripSpacesCopy(typed));
    path = typed;
  }
  return readWholeFile(path, tape, kTapeFileLimit);
}

}  // namespace

ListerOptions parseListerOptions(const std::vector<std::string>& params) {
  Text text;
  for (std::size_t i = 1; i < params.size(); ++i) appendText(text, params[i]);
  upperCase(text);
  auto has = [&](char letter) { return charPosition(letter, text) > 0; };
  ListerOptions options;
  options.program = has('P');
  options.variables = has('V');
  options.code = has('C');
  options.holdHeaders = has('H');
  options.windows = has('W');
  options.graphics = has('G');
  options.shortError = has('E');
  return options;
}

Text tapeFileName(const std::string& param) {
  Text name(param.substr(0, kPathCapacity));
  upperCase(name);
  removeSpaces(name);
  addDefaultExtension(name, ".TAP");
  return name;
}

void listTape(ListingState& state, std::string_view name, std::span<const std::uint8_t> tape) {
  state.out.writeLine();
  if (!state.writeText("FILE: " + Text(name))) return;
  // The first line goes out at once: an output that takes nothing is found
  // here, before the walk, and not at some later line the buffer fills on.
  if (!state.out.flush()) {
    state.fail(kCannotWrite);
    return;
  }
  walkTape(state, tape);
  if (state.headerLineOpen) {
    state.headerLineOpen = false;
    state.writeLine();
  }
}

bool finishListing(ListingState& state) {
  // Buffered bytes meet the device only now; a refusal seen earlier has
  // already left its message.
  const bool failedBefore = state.out.failed();
  if (!state.out.flush() && !failedBefore) state.fail(kCannotWrite);
  const bool reported = !state.pending.empty();
  if (state.options.shortError && reported) {
    // The message stands on a line of its own, even after an open line.
    bool ok = state.out.atLineStart() || state.out.writeLine();
    ok = ok && state.out.writeLine("*** " + state.pending) && state.out.flush();
    if (ok) state.pending.clear();
  }
  return reported;
}

ListerOutcome runLister(const std::vector<std::string>& params, OutputSink* listing) {
  ListerOutcome outcome;
  outcome.errorReported = true;
  if (params.empty()) {
    outcome.boxMessage = "Wrong number of parameters!";
    return outcome;
  }
  Text name = tapeFileName(params[0]);
  const ListerOptions options = parseListerOptions(params);
  if (listing == nullptr) {
    outcome.boxMessage = "Cannot create output file!";
    return outcome;
  }

  ListingWriter writer(*listing);
  ListingState state(options, writer);
  std::vector<std::uint8_t> tape;
  if (readTapeFile(params[0], tape, name)) listTape(state, name, tape);
  else state.fail("Disk read error!");
  outcome.errorReported = finishListing(state);
  outcome.boxMessage = state.pending;
  return outcome;
}

std::vector<Text> errorBoxLines(std::string_view message) {
  return boxLines(kBoxLines, "   " + Text(message), kUsageLines);
}

void showErrorBox(std::string_view message) {
  consoleWriteLines(errorBoxLines(message));
}

int caslstMain(int argc, char** argv) {
  installFatalErrorReport();
  // A reader that went away is a write error to report, not a silent end.
  ::signal(SIGPIPE, SIG_IGN);
  std::vector<std::string> params(argv + 1, argv + argc);
  FileDescriptorSink standardOutput(STDOUT_FILENO);
  ListerOutcome outcome = runLister(params, standardOutputWritable() ? &standardOutput : nullptr);
  if (!outcome.boxMessage.empty()) showErrorBox(outcome.boxMessage);
  return outcome.errorReported ? 1 : 0;
}

}  // namespace zx::caslst
