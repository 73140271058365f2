#include "repacker/repacker.h"

#include <algorithm>
#include <cstring>

#include "common/console.h"
#include "common/memory_guard.h"
#include "common/files.h"
#include "snapshot/sem.h"

namespace zx::repacker {

namespace {

// Messages, in code page 437 (0x81 is the u with umlaut).
constexpr std::string_view kWrongParameters = "Falsche Parameter!";
constexpr std::string_view kNoMemory = "Zu wenig verf\x81gbarer Hauptspeicher!";
constexpr std::string_view kUnknownFormat = "Illegale Datei-Extension - Unbekanntes Format!";
constexpr std::string_view kAlreadySem = "\"SPECEMU\"-Format liegt bereits vor!";

constexpr int kExitFailure = 1;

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
};

}  // namespace

extern constexpr ErrorBox kRepackerBox{kBanner, "", "\a\a", kUsage};
extern constexpr ToolInfo kRepackerTool{"repacker", kRepackerBox, kWrongParameters, {}};

namespace {

int fail(std::string_view message, const FailureReason& reason = {}) {
  showErrorBox(kRepackerBox, message);
  reportReason(kRepackerTool.name, reason);
  return kExitFailure;
}

}  // namespace

int runRepacker(const std::vector<std::string>& args) {
  static Snapshot source;
  if (args.empty() || args.size() > 2) return fail(kWrongParameters);

  std::uint8_t* target = nullptr;
  if (!guardedGetMem(target, kSemBufferSize)) return fail(kNoMemory);
  struct Release {
    std::uint8_t*& buffer;
    ~Release() { guardedFreeMem(buffer, kSemBufferSize); }
  } release{target};

  Text sourceName = args[0];
  FileNameParts parts;
  std::optional<SnapshotFormat> format = detectFormat(sourceName, parts);
  // The cleaned name tells the format; the file is the one the name as typed gives.
  const std::string onDisk = findInputFile(args[0], sourceName);
  const SnapshotLoad load = loadSnapshotFile(format, onDisk, source, false);
  // The message tells an extension that names no format.
  if (load.error == SnapshotError::UnknownFormat) return fail(kUnknownFormat);
  if (load.error != SnapshotError::None) return fail(kUnknownFormat, {args[0], load.reason});
  if (source.format == SnapshotFormat::Sem) return fail(kAlreadySem);

  // Used exactly as it is spelt: on Linux OUT.SEM and out.sem are two files.
  Text targetName;
  if (args.size() == 1) {
    targetName = onDisk.substr(0, std::min(extensionStart(onDisk), onDisk.size())) + ".SEM";
  } else {
    targetName = args[1];
    addDefaultExtension(targetName, ".SEM");
  }
  const Text writeError = "Fehler beim Schreiben von " + targetName + "!";

  AtomicFile file;
  if (!file.create(targetName)) return fail(writeError, fileFailure(targetName, file.error()));

  consoleWriteLine(formatLine(source));
  writeSem(source, std::span<std::uint8_t, kSemFileSize>(target, kSemFileSize));

  if (!file.write(target, kSemFileSize) || !file.commit()) {
    consoleWriteLine(writeError);
    reportReason(kRepackerTool.name, fileFailure(targetName, file.error()));
    return kExitFailure;
  }
  consoleWriteLine("Datei " + targetName + " geschrieben.");
  return 0;
}

}  // namespace zx::repacker
