// SPDX-License-Identifier: GPL-3.0-or-later
#include "caslst/lister.h"

#include <fcntl.h>
#include <cerrno>
#include <signal.h>
#include <unistd.h>

#include "archive/archive.h"
#include "caslst/archive_listing.h"
#include "caslst/bas_export.h"
#include "caslst/snapshot_listing.h"
#include "caslst/json_listing.h"
#include "caslst/disk_listing.h"
#include "caslst/tape_block.h"
#include "common/console.h"
#include "common/fatal.h"
#include "common/filename.h"
#include "common/files.h"
#include "common/startup.h"
#include "frame/command_line.h"
#include "frame/input_file.h"
#include "frame/input_words.h"

namespace zx::caslst {

namespace {

constexpr std::string_view kWrongParameters = "Wrong number of parameters!";

// Far beyond any tape a Spectrum saved (a full 90-minute cassette holds a few
// hundred KB): a larger file is refused from its size, before it is read.
constexpr std::size_t kTapeFileLimit = std::size_t{64} << 20;
constexpr std::string_view kTapeTooLarge = "larger than any tape image (64 MB)";
// A tape inside an archive is unpacked into memory whole before it is listed;
// a member stating more is refused unread, so a small archive cannot make
// the run take a gigabyte and seconds.
constexpr std::size_t kTapeMemberLimit = kTapeFileLimit;

constexpr std::string_view kBoxLines[] = {
    "",
    "******************************************",
    "*        C A S L S T . E X E  V1.0       *",
    "*        =========================       *",
    "*                                        *",
    "*   Lists the blocks of a ZX Spectrum    *",
    "*   .TAP or .TZX tape image as text.     *",
    "*                                        *",
    "******************************************",
    "",
    "The following error has occurred:",
};
constexpr std::string_view kMessageIndent = "   ";

// In code page 437: \xB3 is the vertical line, \xC4 the horizontal, \xD9 the corner.
constexpr std::string_view kUsageLines[] = {
    "Syntax: CASLST <.TAP/.TZX> [P] [V] [C] [H] [W] [G] [E] [K] [U]",
    "                            \xB3   \xB3   \xB3   \xB3   \xB3   \xB3   \xB3   \xB3   \xB3",
    "   Output program listing  <\xD9   \xB3   \xB3   \xB3   \xB3   \xB3   \xB3   \xB3   \xB3",
    "   Output variable data    <\xC4\xC4\xC4\xC4\xD9   \xB3   \xB3   \xB3   \xB3   \xB3   \xB3   \xB3",
    "   Output code data        <\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9   \xB3   \xB3   \xB3   \xB3   \xB3   \xB3",
    "   Hold back header infos  <\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9   \xB3   \xB3   \xB3   \xB3   \xB3",
    "   Output for Windows      <\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9   \xB3   \xB3   \xB3   \xB3",
    "   Emulate graphic chars   <\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9   \xB3   \xB3   \xB3",
    "   Output short error-message <\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9   \xB3   \xB3",
    "   Keep going after bad block <\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9   \xB3",
    "   Output in UTF-8         <\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9",
    "   --bas  the BASIC programs as zmakebas text, no listing",
    "   --json one JSON object per tape, no listing",
    "   --128  163 and 164 as the 128 BASIC keywords SPECTRUM and PLAY",
    "   --charset=cp437|1252|utf-8  the listing's character set",
    "          (default: UTF-8 under a UTF-8 locale, else cp437)",
    "",
};

// Joined without a separator; every flag starts off, so a letter found sets it.
constexpr OptionTextRules kOptionText{};
constexpr OptionLetter<ListerOptions> kLetters[] = {
    {'P', &ListerOptions::program},     {'V', &ListerOptions::variables},
    {'C', &ListerOptions::code},        {'H', &ListerOptions::holdHeaders},
    {'W', &ListerOptions::windows},     {'G', &ListerOptions::graphics},
    {'E', &ListerOptions::shortError},  {'K', &ListerOptions::keepGoing},
    {'U', &ListerOptions::utf8},
};

constexpr LongOption kLongOptions[] = {{kBasOption}, {kJsonOption}, {k128Option}, {kCharsetOption, LongOptionValue::required}};
constexpr std::string_view kRestHint = "caslst: K lists the blocks behind it";

// Standard output counts as created when it is open for writing.
// Standard output that was closed at start is told apart from the /dev/null
// the start put in its place.
bool standardOutputWritable() {
  int flags = ::fcntl(STDOUT_FILENO, F_GETFL);
  return flags != -1 && (flags & O_ACCMODE) != O_RDONLY && !standardDescriptorWasClosed(STDOUT_FILENO);
}

// The FILE: line's name: the name cleaned, with the extension that found the
// file (.TAP for none found); a bare name that gave the file stays bare.
Text shownTapeName(std::string_view typed, const InputFile& file) {
  Text name = upperCaseCopy(stripSpacesCopy(typed));
  if (!hasNoExtension(typed)) return name;
  if (file.extension != kNoExtensionAdded) return name + Text(kTapeExtensions[file.extension]);
  return file.reasonName == typed ? name : name + Text(kTapeExtensions[0]);
}

// A reader that went away ends the listing as SIGPIPE ends a program that
// does not ignore it: quietly, with the status the shell shows for that.
int endAtClosedPipe() {
  ::signal(SIGPIPE, SIG_DFL);
  sigset_t pipeOnly;
  sigemptyset(&pipeOnly);
  sigaddset(&pipeOnly, SIGPIPE);
  ::sigprocmask(SIG_UNBLOCK, &pipeOnly, nullptr);
  ::raise(SIGPIPE);
  return 128 + SIGPIPE;
}

}  // namespace

extern constexpr ErrorBox kCaslstBox{kBoxLines, kMessageIndent, "", kUsageLines};
extern constexpr ToolInfo kCaslstTool{"caslst", kCaslstBox, kWrongParameters, kLongOptions};

ListerOptions parseListerOptions(const std::vector<std::string>& params) {
  ListerOptions options;
  if (params.empty()) return options;
  const Text text = joinOptionWords(splitInputWords(params).optionWords, kOptionText);
  applyOptionLetters<ListerOptions>(text, kLetters, options);
  return options;
}

Text tapeFileName(const std::string& param) { return shownTapeName(param, findInput(param, kTapeExtensions)); }

bool writeFileLine(ListingState& state, std::string_view name) {
  state.out.writeLine();
  // A name typed in UTF-8 stays so; a stray byte shows as its code page 437 character.
  const Text shownName = state.options.writesUtf8() ? cp437ToUtf8(name) : Text(name);
  if (!state.writeText("FILE: " + shownName)) return false;
  // The first line goes out at once: an output that takes nothing is found
  // here, before the walk, and not at some later line the buffer fills on.
  if (!state.out.flush()) return state.fail(kCannotWrite);
  return true;
}

void listTape(ListingState& state, std::string_view name, std::span<const std::uint8_t> tape) {
  state.announcedLength.reset();  // a header on another tape announces nothing here
  const auto diskFormat = diskFormatOf(name, tape);
  if (state.options.basText) {
    if (diskFormat)
      writeDiskBasicTexts(state, name, tape, *diskFormat);
    else
      writeBasicTexts(state, name, tape);
    return;
  }
  if (state.options.json) {
    const std::string_view file = state.typedName.empty() ? name : std::string_view(state.typedName);
    if (diskFormat)
      writeDiskJson(state, file, disk::readDisk(*diskFormat, tape));
    else
      writeTapeJson(state, file, tape);
    return;
  }
  if (!writeFileLine(state, name)) return;
  if (diskFormat)
    listDisk(state, tape, *diskFormat);
  else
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
  const bool reported = !state.message.empty();
  if (state.options.shortError && reported) {
    // Under --json the message is the object's error already.
    if (state.options.json || (state.writeMessageLine(state.message) && state.out.flush())) state.message.clear();
  }
  return reported || state.blockRefused;
}

namespace {

// One input listed: a snapshot, the tapes of an archive, or a tape. Answers
// the read of the input's file; failedName becomes the name for the reason line.
Status listInput(ListingState& state, const std::string& typed, std::string& failedName) {
  // A member of an archive is named behind the archive's name and a ':'.
  const archive::ArchiveName input = archive::splitArchiveName(
      typed, foundAsInput);
  state.typedName = input.archive;
  if (input.member.empty() && listsAsSnapshot(typed)) {
    failedName = typed;
    listSnapshot(state, typed, shownTapeName(typed, findInput(typed)));
    return succeeded();
  }
  FileBytes tape;  // the read fills it: no zeros written first
  const InputFile file = findInput(input.archive, kTapeExtensions);
  const Status read = readInput(file, tape, kTapeFileLimit, kTapeTooLarge);
  const std::string shown = shownTapeName(input.archive, file);
  failedName = file.reasonName;
  if (read && listsAsArchive(shown, tape, input.member))
    listArchive(state, shown, tape, input.member, kTapeMemberLimit, failedName);
  else if (read)
    listTape(state, shown, tape);
  else
    state.fail("Disk read error!");
  if (!read && state.options.json) writeFailureJson(state, input.archive, {}, state.message, read.reason);
  return read;
}

constexpr std::string_view kOutputName = "standard output";

// The reason of the message that ends the input, also when E put it into the listing.
void setReason(ListerOutcome& outcome, const ListingState& state, const Status& read, const std::string& failedName,
               const OutputSink& listing) {
  outcome.reasonName = failedName;
  outcome.stoppedAtRefusal = outcome.stoppedAtRefusal || state.stoppedAtRefusal;
  if (!read) {
    outcome.reason = read;
  } else if (state.message == kCannotWrite) {
    outcome.reasonName = kOutputName;
    outcome.reason = systemFailure(listing.error());
  } else {
    outcome.reason = state.cause;
  }
}

}  // namespace

ListerOutcome runLister(const std::vector<std::string>& params, OutputSink* listing,
                        const ListerSettings& settings) {
  ListerOutcome outcome;
  outcome.errorReported = true;
  if (params.empty()) {
    outcome.boxMessage = kWrongParameters;
    return outcome;
  }
  const std::vector<std::string> inputs = splitInputWords(params).inputs;
  ListerOptions options = parseListerOptions(params);
  applyListerSettings(options, settings);
  constexpr std::string_view kOutputName = "standard output";
  if (listing == nullptr) {
    outcome.boxMessage = "Cannot create output file!";
    outcome.reasonName = kOutputName;
    outcome.reason = systemFailure(EBADF);
    return outcome;
  }

  ListingWriter writer(*listing);
  if (inputs.size() == 1) {
    ListingState state(options, writer);
    std::string failedName;
    const Status read = listInput(state, inputs[0], failedName);
    outcome.errorReported = finishListing(state);
    outcome.boxMessage = state.message;
    setReason(outcome, state, read, failedName, *listing);
    return outcome;
  }
  // Several: each failure costs its reason line, not the run; only an output
  // that takes nothing more ends it, with the box.
  outcome.errorReported = false;
  for (const std::string& typed : inputs) {
    ListingState state(options, writer);
    std::string failedName;
    const Status read = listInput(state, typed, failedName);
    const Text message = state.message;
    const bool failedHere = finishListing(state);
    outcome.errorReported = outcome.errorReported || failedHere;
    if (state.message == kCannotWrite) {
      outcome.boxMessage = state.message;
      setReason(outcome, state, read, failedName, *listing);
      return outcome;
    }
    if (message.empty()) continue;
    ListerOutcome one;
    setReason(one, state, read, failedName, *listing);
    if (one.reason.reason.empty()) one.reason = failed(message);
    outcome.failures.push_back({one.reasonName, one.reason});
  }
  return outcome;
}

int caslstMain(int argc, char** argv) {
  installFatalErrorReport();
  // A reader that went away shows as EPIPE, and the run ends quietly.
  ::signal(SIGPIPE, SIG_IGN);
  CommandLine line;
  if (auto status = readCommandLine(kCaslstTool, std::vector<std::string>(argv + 1, argv + argc), line))
    return *status;
  ListerSettings settings;
  if (const Status read = readListerSettings(line, settings); !read) {
    showFailure(kCaslstBox, kWrongParameters, kCaslstTool.name, {}, read);
    return 1;
  }
  FileDescriptorSink standardOutput(STDOUT_FILENO);
  const bool writable = standardOutputWritable();
  ListerOutcome outcome = runLister(line.words, writable ? &standardOutput : nullptr, settings);
  if (standardOutput.error() == EPIPE) return endAtClosedPipe();
  for (const InputFailure& failure : outcome.failures) reportReason(kCaslstTool.name, failure.name, failure.reason);
  reportReason(kCaslstTool.name, outcome.reasonName, outcome.reason);
  if (!outcome.boxMessage.empty()) showErrorBox(kCaslstBox, outcome.boxMessage);
  if (outcome.stoppedAtRefusal) consoleWriteLine(kRestHint);
  return outcome.errorReported ? 1 : 0;
}

}  // namespace zx::caslst
