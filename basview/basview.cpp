// SPDX-License-Identifier: GPL-3.0-or-later
#include "basview/basview.h"

#include <new>
#include <optional>
#include <type_traits>

#include "basview/listing_image.h"
#include "basview/listing_window.h"
#include "basview/options.h"
#include "basview/text_window.h"
#include "basview/program_drawing.h"
#include "common/colours.h"
#include "common/filename.h"
#include "common/files.h"
#include "common/memory_display.h"
#include "common/memory_guard.h"
#include "frame/input_words.h"
#include "frame/png_file.h"
#include "frame/snapshot_input.h"
#include "snapshot/basic_keywords.h"
#include "snapshot/snapshot.h"

namespace zx::basview {

namespace {

constexpr int kExitListed = 0;
constexpr int kExitStartFailed = 1;
constexpr int kNarrowColumns = 32;
constexpr int kCellPixels = 8;

constexpr std::string_view kBoxLines[] = {
    "",
    "*****************************************",
    "* Sinclair ZX SPECTRUM - Program Viewer *",
    "*         for Spectrum-Emulators        *",
    "*---------------- V.1.04 ---------------*",
    "* Lists the BASIC program of a snapshot *",
    "*  in the Spectrum's font and colours   *",
    "*       page by page, on 640x350        *",
    "*****************************************",
    "",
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
    " --png FILE     the whole listing as a PNG image, no window",
    "                (- writes it to standard output)",
    " --format NAME  the format of the input: z80 sna sp sem prg szx",
    "                (needed for -, standard input)",
    "",
};

constexpr std::string_view kPngOption = "png";
constexpr LongOption kLongOptions[] = {{kPngOption, LongOptionValue::required},
                                       {kFormatOption, LongOptionValue::required}};

int fail(std::string_view message, std::string_view name = {}, const Status& reason = {}) {
  showFailure(kBasviewBox, message, kBasviewTool.name, name, reason);
  return kExitStartFailed;
}

// One loaded snapshot drawn: into memory and out as the image pngName
// names, or into the window until the key that closes it. endAll: that key
// was Esc, or the window was closed.
int drawListing(Display& display, ListingOptions options, const Snapshot& snapshot, const std::string* pngName,
                bool& endAll) {
  options.keywords = keywordSetOf(snapshot);
  if (!display.enterMode(DisplayMode::k640x350)) {
    showErrorBox(kBasviewBox, kNoModeMessage);
    return kExitStartFailed;
  }
  if (options.spectrumColours) display.frame().palette = spectrumPalette();

  int screenColumns = display.frame().width / kCellPixels;
  int screenRows = display.frame().height / kCellPixels;
  TextScreen screen{display, options, {}};
  TextWindow status(1, screenRows, screenColumns, 1);
  int listingLeft = options.narrowListing ? (screenColumns - kNarrowColumns) / 2 : 1;
  int listingWidth = options.narrowListing ? kNarrowColumns : screenColumns;
  ListingWindow listing(listingLeft, 1, listingWidth, screenRows - 1, status);

  if (pngName != nullptr) {
    const Status written = writePngFile(*pngName, listingImage(screen, listing, SpectrumRam(snapshot.ram.data())));
    if (!written) return fail(kCannotWriteImageMessage, *pngName, written);
    return kExitListed;
  }
  if (!options.printerOutput) showTitle(screen, status);
  endAll = showProgram(screen, listing, status, SpectrumRam(snapshot.ram.data())) == kKeyEsc;

  display.leaveMode();
  return kExitListed;
}

// The memory display for --png, else the window; null, with the box shown,
// when neither can be had.
Display* openDisplay(const DisplayFactory& makeWindow, bool toImage, std::optional<MemoryDisplay>& memory) {
  if (toImage) memory.emplace();
  Display* shown = toImage ? &*memory : makeWindow();
  if (shown != nullptr && shown->prepareDriver()) return shown;
  fail(kNoGraphicsMessage, {}, noDisplayReason(shown, "the listing"));
  return nullptr;
}

Status loadListable(std::string_view typed, const std::string* formatName, Snapshot& snapshot, SnapshotInput& input) {
  Status load = loadSnapshotInput(typed, false, snapshot, input, formatName != nullptr ? *formatName : "");
  if (load && !snapshot.hasRam) load = failed("the file holds no memory to list");
  return load;
}

// Several inputs, each listed in turn (or written as folder/NAME.png); a
// failing one costs its reason line. Only a display that cannot be had ends
// the run with the box.
int listEach(const DisplayFactory& makeWindow, const CommandLine& line, const InputWords& words, Snapshot& snapshot) {
  const std::string* pngName = line.value(kPngOption);
  const std::string* formatName = line.value(kFormatOption);
  if (pngName != nullptr) {
    if (Status folder = imageFolderReason(*pngName); !folder) return fail(kBadCommandLineMessage, *pngName, folder);
  }
  const ListingOptions options = parseListingOptions(words.optionWords);
  std::optional<MemoryDisplay> memory;
  Display* shown = openDisplay(makeWindow, pngName != nullptr, memory);
  if (shown == nullptr) return kExitStartFailed;
  bool allListed = true;
  for (const std::string& typed : words.inputs) {
    SnapshotInput input;
    if (Status load = loadListable(typed, formatName, snapshot, input); !load) {
      reportReason(kBasviewTool.name, typed, load);
      allListed = false;
      continue;
    }
    bool endAll = false;
    if (pngName != nullptr) {
      const std::string image = imageInFolder(*pngName, input.path);
      if (Status target = imageTargetReason(image, input.path, input.archive); !target) {
        reportReason(kBasviewTool.name, image, target);
        allListed = false;
        continue;
      }
      // The image's own failure has its reason line and the box.
      if (drawListing(*shown, options, snapshot, &image, endAll) != kExitListed) allListed = false;
    } else if (drawListing(*shown, options, snapshot, nullptr, endAll) != kExitListed) {
      return kExitStartFailed;
    }
    if (endAll) break;
  }
  return allListed ? kExitListed : kExitStartFailed;
}

// Steps 4 to 7 of the start, each with its message. The command line and the
// file come before the display, so that without one they are still told.
// With --png the listing is drawn into memory: no window system, no key.
int listSnapshot(const DisplayFactory& makeWindow, const CommandLine& line, Snapshot& snapshot) {
  const std::string* pngName = line.value(kPngOption);
  const std::string* formatName = line.value(kFormatOption);
  const InputWords words = splitInputWords(line.words);
  if (words.inputs.empty()) return fail(kBadCommandLineMessage);
  if (formatName != nullptr) {
    if (Status known = checkFormatName(*formatName); !known) return fail(kBadCommandLineMessage, {}, known);
  }
  if (words.inputs.size() > 1) return listEach(makeWindow, line, words, snapshot);
  const std::string& typed = words.inputs[0];
  ListingOptions options = parseListingOptions(words.optionWords);

  SnapshotInput input;
  if (Status load = loadListable(typed, formatName, snapshot, input); !load)
    return fail(kUnknownFormatMessage, typed, load);
  if (pngName != nullptr) {
    if (Status target = imageTargetReason(*pngName, input.path, input.archive); !target)
      return fail(kCannotWriteImageMessage, *pngName, target);
  }

  std::optional<MemoryDisplay> memory;
  Display* shown = openDisplay(makeWindow, pngName != nullptr, memory);
  if (shown == nullptr) return kExitStartFailed;
  bool endAll = false;
  return drawListing(*shown, options, snapshot, pngName, endAll);
}

}  // namespace

extern constexpr ErrorBox kBasviewBox{kBoxLines, "", "\a\a", kUsageLines};
extern constexpr ToolInfo kBasviewTool{"basview", kBasviewBox, kBadCommandLineMessage, kLongOptions};

int runBasview(Display& display, std::span<const std::string> args) {
  return runBasview([&display] { return &display; }, CommandLine{{args.begin(), args.end()}, {}});
}

int runBasview(const DisplayFactory& makeWindow, const CommandLine& line) {
  std::unique_ptr<std::uint8_t[]> buffer = allocateBuffer(sizeof(Snapshot));
  if (!buffer) {
    showErrorBox(kBasviewBox, kNoMemoryMessage);
    return kExitStartFailed;
  }
  static_assert(std::is_trivially_destructible_v<Snapshot>);
  auto* snapshot = new (buffer.get()) Snapshot;
  return listSnapshot(makeWindow, line, *snapshot);
}

}  // namespace zx::basview
