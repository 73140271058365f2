#include "repacker/repacker.h"

#include <algorithm>
#include <cstring>

#include "common/console.h"
#include "common/files.h"
#include "common/memory_guard.h"
#include "frame/snapshot_input.h"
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

int fail(std::string_view message, std::string_view name = {}, const Status& status = {}) {
  showErrorBox(kRepackerBox, message);
  reportReason(kRepackerTool.name, name, status);
  return kExitFailure;
}

}  // namespace

int runRepacker(const std::vector<std::string>& args) {
  static Snapshot source;
  if (args.empty() || args.size() > 2) return fail(kWrongParameters);

  std::unique_ptr<std::uint8_t[]> buffer = allocateBuffer(kSemBufferSize);
  if (!buffer) return fail(kNoMemory);
  std::uint8_t* target = buffer.get();

  SnapshotInput input;
  const Status load = loadSnapshotInput(args[0], false, source, input);
  // The message tells an extension that names no format.
  if (!input.format) return fail(kUnknownFormat);
  if (!load) return fail(kUnknownFormat, args[0], load);
  if (source.format == SnapshotFormat::Sem) return fail(kAlreadySem);
  const std::string& onDisk = input.path;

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
  if (!file.create(targetName)) return fail(writeError, targetName, file.failure());

  consoleWriteLine(formatLine(source));
  writeSem(source, std::span<std::uint8_t, kSemFileSize>(target, kSemFileSize));

  if (!file.write(target, kSemFileSize) || !file.commit()) {
    consoleWriteLine(writeError);
    reportReason(kRepackerTool.name, targetName, file.failure());
    return kExitFailure;
  }
  consoleWriteLine("Datei " + targetName + " geschrieben.");
  return 0;
}

}  // namespace zx::repacker
