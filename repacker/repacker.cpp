#include "repacker/repacker.h"

#include <algorithm>
#include <cstring>

#include "common/console.h"
#include "common/fatal.h"
#include "common/files.h"
#include "snapshot/sem.h"

namespace zx {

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
    "\a\a",
    "Benutzung:  REPACKER <Dateiname>.<Extension>",
    "     oder:  REPACKER <Dateiname>.<Extension> <Zieldatei>[.SEM]",
    "",
    "Verf\x81gbare Extensionen: *.Z80  *.SNA  *.SP  *.PRG  *.SZX",
    "",
};

void showErrorBox(std::string_view message) {
  std::vector<std::string> lines(std::begin(kBanner), std::end(kBanner));
  lines.emplace_back(message);
  lines.insert(lines.end(), std::begin(kUsage), std::end(kUsage));
  consoleWriteLines(lines);
}

int fail(std::string_view message) {
  showErrorBox(message);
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
  if (loadSnapshot(format, sourceName, source, false) != SnapshotError::None)
    return fail(kUnknownFormat);
  if (source.format == SnapshotFormat::Sem) return fail(kAlreadySem);

  Text targetName;
  if (args.size() == 1) {
    targetName = parts.dir + parts.base + ".SEM";
  } else {
    targetName = args[1];
    addDefaultExtension(targetName, ".SEM");
  }
  const Text writeError = "Fehler beim Schreiben von " + targetName + "!";

  AtomicFile file;
  if (!file.create(targetName)) return fail(writeError);

  consoleWriteLine(formatLine(source));
  writeSem(source, std::span<std::uint8_t, kSemFileSize>(target, kSemFileSize));

  if (!file.write(target, kSemFileSize) || !file.commit()) {
    consoleWriteLine(writeError);
    return kExitFailure;
  }
  consoleWriteLine("Datei " + targetName + " geschrieben.");
  return 0;
}

}  // namespace zx
