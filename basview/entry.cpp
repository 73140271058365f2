#include "basview/entry.h"

#include <new>
#include <type_traits>

#include "basview/listing_window.h"
#include "basview/options.h"
#include "basview/text_window.h"
#include "basview/walker.h"
#include "common/console.h"
#include "common/fatal.h"
#include "common/filename.h"
#include "common/palette.h"
#include "snapshot/snapshot.h"

namespace zx {

namespace {

constexpr int kExitListed = 0;
constexpr int kExitStartFailed = 1;
constexpr int kNarrowColumns = 32;
constexpr int kCellPixels = 8;

constexpr std::string_view kBoxLines[] = {
    "*****************************************",
    "* Sinclair ZX SPECTRUM - Program Viewer *",
    "*         for Spectrum-Emulators        *",
    "*---------------- V.1.04 ---------------*",
    "* Lists the BASIC program of a snapshot *",
    "*  in the Spectrum's font and colours   *",
    "*       page by page, on 640x350        *",
    "*****************************************",
};

constexpr std::string_view kUsageLines[] = {
    "Usage:  BASVIEW <filename>.<extension> [<options>]",
    "",
    "Avaiable extensions: *.Z80  *.SNA  *.SP  *.SEM  *.PRG  *.SZX",
    "",
    "Options (single letters):",
    " S-mark spaces     P-output for printer  C-colours  as characters",
    " R-32 columns/row  U-original UDG codes  M-movement as characters",
    " F-no flashing     E-no Spectrum colours",
    "",
};

// Steps 4 to 7 of the start, each with its message.
int listSnapshot(Display& display, std::span<const std::string> args, Snapshot& snapshot) {
  if (!display.prepareDriver()) {
    showErrorBox(kNoGraphicsMessage);
    return kExitStartFailed;
  }
  if (args.empty()) {
    showErrorBox(kBadCommandLineMessage);
    return kExitStartFailed;
  }
  ListingOptions options = parseListingOptions(args.subspan(1));

  Text name = args[0].substr(0, kPathCapacity);
  FileNameParts parts;
  std::optional<SnapshotFormat> format = detectFormat(name, parts);
  if (loadSnapshot(format, name, snapshot, false) != SnapshotError::None || !snapshot.hasRam) {
    showErrorBox(kUnknownFormatMessage);
    return kExitStartFailed;
  }
  if (!display.enterMode(DisplayMode::k640x350)) {
    showErrorBox(kNoModeMessage);
    return kExitStartFailed;
  }
  SavedPalette palette;
  if (options.spectrumColours) {
    savePalette(display, palette);
    setSpectrumPalette(display, palette);
  }

  int screenColumns = (display.maxX() + 1) / kCellPixels;
  int screenRows = (display.maxY() + 1) / kCellPixels;
  TextScreen screen{display, options, {}, {}};
  TextWindow status(1, screenRows, screenColumns, 1, 0, 0);
  int listingLeft = options.narrowListing ? (screenColumns - kNarrowColumns) / 2 : 1;
  int listingWidth = options.narrowListing ? kNarrowColumns : screenColumns;
  ListingWindow listing(listingLeft, 1, listingWidth, screenRows - 1, 1, 1, status);

  if (!options.printerOutput) showTitle(screen, status);
  showProgram(screen, listing, status, SpectrumRam(snapshot.ram.data()));

  if (options.spectrumColours) restorePalette(display, palette);
  display.leaveMode();
  return kExitListed;
}

}  // namespace

std::string errorBoxText(std::string_view message) {
  std::string text = "\n";
  for (std::string_view line : kBoxLines) text.append(line).append("\n");
  text.append("\n").append(message).append("\n\a\a\n");
  for (std::string_view line : kUsageLines) text.append(line).append("\n");
  return text;
}

void showErrorBox(std::string_view message) { consoleWrite(errorBoxText(message)); }

int runBasview(Display& display, std::span<const std::string> args) {
  std::uint8_t* buffer = nullptr;
  if (!guardedGetMem(buffer, sizeof(Snapshot))) {
    showErrorBox(kNoMemoryMessage);
    return kExitStartFailed;
  }
  static_assert(std::is_trivially_destructible_v<Snapshot>);
  auto* snapshot = new (buffer) Snapshot;
  int status = listSnapshot(display, args, *snapshot);
  guardedFreeMem(buffer, sizeof(Snapshot));
  return status;
}

}  // namespace zx
