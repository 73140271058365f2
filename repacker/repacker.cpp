// SPDX-License-Identifier: GPL-3.0-or-later
#include "repacker/repacker.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "archive/archive.h"
#include "common/console.h"
#include "common/files.h"
#include "common/memory_guard.h"
#include "frame/input_file.h"
#include "frame/input_words.h"
#include "frame/snapshot_input.h"
#include "snapshot/sem.h"

namespace zx::repacker {

namespace {

// Messages, in code page 437 (0x81 is the u with umlaut).
constexpr std::string_view kWrongParameters = "Falsche Parameter!";
constexpr std::string_view kNoMemory = "Zu wenig verf\x81gbarer Hauptspeicher!";
constexpr std::string_view kUnknownFormat = "Illegale Datei-Extension - Unbekanntes Format!";
constexpr std::string_view kAlreadySem = "\"SPECEMU\"-Format liegt bereits vor!";
constexpr std::string_view kTargetIsSource = "Quelle und Ziel sind dieselbe Datei!";

constexpr int kExitFailure = 1;

// "Hinweis: Die .SEM enthält nur die 48K-Sicht (Bänke 5, 2 und 0); die
// übrigen Bänke werden nicht übernommen." A .SEM holds 48K: of a 128K-family
// snapshot only the banks the CPU sees at 16384 to 65535 go into it.
Text only48KViewNote(const Snapshot& snapshot) {
  const std::array<int, 3> banks = viewBankNumbers(snapshot);
  return "Hinweis: Die .SEM enth\x84lt nur die 48K-Sicht (B\x84nke " + std::to_string(banks[0]) + ", " +
         std::to_string(banks[1]) + " und " + std::to_string(banks[2]) +
         "); die \x81" "brigen B\x84nke werden nicht \x81" "bernommen.";
}

// "Konvertiere "Z80"-Format V.3 zu "SPECEMU"-Format:"
Text formatLine(const Snapshot& snapshot) {
  Text line = "Konvertiere \"" + Text(formatRow(snapshot.format)->converterName) + "\"-Format";
  if (snapshot.z80Version != 0) line += " V." + std::to_string(snapshot.z80Version);
  return line + " zu \"SPECEMU\"-Format:";
}

constexpr std::string_view kBanner[] = {
    "",
    "*****************************************",
    "*    Sinclair ZX SPECTRUM - Converter   *",
    "*                                       *",
    "*---------------- V.1.01 ---------------*",
    "*                                       *",
    "*   Snapshots  .Z80 .SNA .SP .PRG  zu   *",
    "*   .SEM  f\x81r den SPECEMU-Emulator      *",
    "*****************************************",
    "",
};
constexpr std::string_view kUsage[] = {
    "Benutzung:  REPACKER <Dateiname>.<Extension>",
    "     oder:  REPACKER <Dateiname>.<Extension> <Zieldatei>[.SEM]",
    "",
    "Verf\x81gbare Extensionen: *.Z80  *.SNA  *.SP  *.PRG  *.SZX",
    "",
    " - als Quelle liest die Standardeingabe (mit --format=z80|sna|sp|prg|szx),",
    " - als Ziel schreibt die Standardausgabe.",
    "",
};
constexpr LongOption kLongOptions[] = {{kFormatOption, LongOptionValue::required}};

}  // namespace

extern constexpr ErrorBox kRepackerBox{kBanner, "", "\a\a", kUsage};
extern constexpr ToolInfo kRepackerTool{"repacker", kRepackerBox, kWrongParameters, kLongOptions};

namespace {

int fail(std::string_view message, std::string_view name = {}, const Status& status = {}) {
  showFailure(kRepackerBox, message, kRepackerTool.name, name, status);
  return kExitFailure;
}

// Only a .SEM, or a file of no snapshot format, is replaced: an existing
// snapshot named as the target is most likely a second source (repacker
// *.Z80), and the source itself is never overwritten.
// The source's file: the snapshot, or the archive it was unpacked from.
bool namesSource(const std::string& targetName, const SnapshotInput& input) {
  return namesInput(targetName, input.path) || (!input.archive.empty() && namesInput(targetName, input.archive));
}

Status keptTarget(const std::string& targetName, const SnapshotInput& input) {
  if (namesSource(targetName, input)) return failed("the target is the source file itself; nothing written");
  Text cleaned(targetName);
  FileNameParts parts;
  const std::optional<SnapshotFormat> format = detectFormat(cleaned, parts);
  if (!format || *format == SnapshotFormat::Sem || isSpecialTarget(targetName) || !fileExists(targetName))
    return succeeded();
  return failed("an existing snapshot that is not a .SEM; nothing written");
}

// What one conversion left to report; shown: its lines are out already.
struct Conversion {
  bool ok = false;
  bool shown = false;
  Text message;
  std::string name;
  Status status;
};

Conversion refused(std::string_view message, std::string_view name = {}, const Status& status = {}) {
  return {false, false, Text(message), std::string(name), status};
}

// One source to its target: the one typed, or with none the source's name
// found on disk with its extension made .SEM.
Conversion convert(const std::string& sourceName, const std::string* targetWord, const std::string* formatName,
                   std::uint8_t* target) {
  static Snapshot source;
  SnapshotInput input;
  const Status load = loadSnapshotInput(sourceName, false, source, input, formatName != nullptr ? *formatName : "");
  if (!load) return refused(kUnknownFormat, sourceName, load);
  if (source.format == SnapshotFormat::Sem) return refused(kAlreadySem, sourceName);
  const std::string& onDisk = input.path;

  // Used exactly as it is spelt: on Linux OUT.SEM and out.sem are two files.
  Text targetName;
  if (targetWord == nullptr) {
    if (sourceName == kStandardStreamName)
      return refused(kWrongParameters, sourceName, failed("standard input needs a target"));
    targetName = onDisk.substr(0, std::min(extensionStart(onDisk), onDisk.size())) + ".SEM";
  } else {
    targetName = *targetWord;
    // A device, a FIFO or "-" is the target itself.
    if (!isSpecialTarget(targetName)) addDefaultExtension(targetName, ".SEM");
  }
  if (Status kept = keptTarget(targetName, input); !kept) {
    const bool same = namesSource(targetName, input);
    return refused(same ? kTargetIsSource : "Zieldatei " + targetName + " ist ein Snapshot und bleibt erhalten!",
                   targetName, kept);
  }
  const Text writeError = "Fehler beim Schreiben von " + targetName + "!";

  AtomicFile file;
  if (!file.create(targetName)) return refused(writeError, targetName, file.failure());

  writeSem(source, std::span<std::uint8_t, kSemFileSize>(target, kSemFileSize));
  // The bytes go out before the format line, so that a failed write (no
  // room, over the size limit) tells its cause first; the target takes its
  // place only behind the line, so that an end while the line waits on the
  // console leaves the old one.
  const bool wrote = file.write(target, kSemFileSize);
  if (!wrote) reportReason(kRepackerTool.name, targetName, file.failure());
  consoleWriteLine(formatLine(source));
  const bool committed = wrote && file.commit();
  if (wrote && !committed) reportReason(kRepackerTool.name, targetName, file.failure());
  if (!committed) {
    consoleWriteLine(writeError);
    return {false, true, {}, {}, {}};
  }
  consoleWriteLine("Datei " + targetName + " geschrieben.");
  if (pagesBy7ffd(source.machine)) consoleWriteLine(only48KViewNote(source));
  return {true, true, {}, {}, {}};
}

// With a second word that is an existing snapshot the converter reads (not
// a .SEM, the one kind of target it replaces), or an archive it reads one
// from, every word is a source; the first's own file named again stays a
// target, to be refused as one.
bool allSources(std::span<const std::string> words) {
  if (words.size() < 2) return false;
  const std::string& second = words[1];
  if (!archive::splitArchiveName(second, foundAsInput).member.empty()) return true;
  const std::string secondPath = findInput(second).path;
  if (!isInputFile(secondPath) || namesInput(words[0], secondPath)) return false;
  if (archive::hasZipExtension(second)) return true;
  Text cleaned(second);
  FileNameParts parts;
  const std::optional<SnapshotFormat> format = detectFormat(cleaned, parts);
  return format && *format != SnapshotFormat::Sem && *format != SnapshotFormat::Scr;
}

}  // namespace

int runRepacker(const CommandLine& line) {
  // "--" only lets a name that begins with dashes through.
  std::vector<std::string> args;
  bool endSeen = false;
  for (const std::string& word : line.words) {
    if (word == kEndOfOptions && !endSeen) {
      endSeen = true;
      continue;
    }
    args.push_back(word);
  }
  const bool several = allSources(args);
  if (args.empty() || (args.size() > 2 && !several)) return fail(kWrongParameters);
  const std::string* formatName = line.value(kFormatOption);
  if (formatName != nullptr) {
    if (Status known = checkFormatName(*formatName); !known) return fail(kWrongParameters, {}, known);
  }

  std::unique_ptr<std::uint8_t[]> buffer = allocateBuffer(kSemBufferSize);
  if (!buffer) return fail(kNoMemory);

  if (!several) {
    const Conversion done = convert(args[0], args.size() == 2 ? &args[1] : nullptr, formatName, buffer.get());
    if (done.ok) return 0;
    if (done.shown) return kExitFailure;
    return fail(done.message, done.name, done.status);
  }
  // Each failure costs its reason line, not a box, and not the others.
  bool allDone = true;
  for (const std::string& sourceName : args) {
    const Conversion done = convert(sourceName, nullptr, formatName, buffer.get());
    allDone = allDone && done.ok;
    if (done.ok || done.shown) continue;
    const Status cause = done.status.reason.empty() ? failed(cp437ToUtf8(done.message)) : done.status;
    reportReason(kRepackerTool.name, done.name, cause);
  }
  return allDone ? 0 : kExitFailure;
}

}  // namespace zx::repacker
