#include "repacker/repacker.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "common/console.h"
#include "common/files.h"
#include "common/memory_guard.h"
#include "frame/input_file.h"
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
Status keptTarget(const std::string& targetName, const std::string& source) {
  if (namesInput(targetName, source)) return failed("the target is the source file itself; nothing written");
  Text cleaned(targetName);
  FileNameParts parts;
  const std::optional<SnapshotFormat> format = detectFormat(cleaned, parts);
  if (!format || *format == SnapshotFormat::Sem || isSpecialTarget(targetName) || !fileExists(targetName))
    return succeeded();
  return failed("an existing snapshot that is not a .SEM; nothing written");
}

}  // namespace

int runRepacker(const CommandLine& line) {
  static Snapshot source;
  const std::vector<std::string>& args = line.words;
  if (args.empty() || args.size() > 2) return fail(kWrongParameters);
  const std::string* formatName = line.value(kFormatOption);
  if (formatName != nullptr) {
    if (Status known = checkFormatName(*formatName); !known) return fail(kWrongParameters, {}, known);
  }

  std::unique_ptr<std::uint8_t[]> buffer = allocateBuffer(kSemBufferSize);
  if (!buffer) return fail(kNoMemory);
  std::uint8_t* target = buffer.get();

  SnapshotInput input;
  const Status load = loadSnapshotInput(args[0], false, source, input, formatName != nullptr ? *formatName : "");
  if (!load) return fail(kUnknownFormat, args[0], load);
  if (source.format == SnapshotFormat::Sem) return fail(kAlreadySem);
  const std::string& onDisk = input.path;

  // Used exactly as it is spelt: on Linux OUT.SEM and out.sem are two files.
  Text targetName;
  if (args.size() == 1) {
    if (args[0] == kStandardStreamName) return fail(kWrongParameters, args[0], failed("standard input needs a target"));
    targetName = onDisk.substr(0, std::min(extensionStart(onDisk), onDisk.size())) + ".SEM";
  } else {
    targetName = args[1];
    // A device, a FIFO or "-" is the target itself.
    if (!isSpecialTarget(targetName)) addDefaultExtension(targetName, ".SEM");
  }
  if (Status kept = keptTarget(targetName, onDisk); !kept) {
    const bool same = namesInput(targetName, onDisk);
    return fail(same ? kTargetIsSource : "Zieldatei " + targetName + " ist ein Snapshot und bleibt erhalten!",
                targetName, kept);
  }
  const Text writeError = "Fehler beim Schreiben von " + targetName + "!";

  AtomicFile file;
  if (!file.create(targetName)) return fail(writeError, targetName, file.failure());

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
    return kExitFailure;
  }
  consoleWriteLine("Datei " + targetName + " geschrieben.");
  if (pagesBy7ffd(source.machine)) consoleWriteLine(only48KViewNote(source));
  return 0;
}

}  // namespace zx::repacker
