// SPDX-License-Identifier: GPL-3.0-or-later
#include "picview/viewer.h"

#include <charconv>
#include <span>

#include "common/files.h"
#include "common/png_image.h"
#include "frame/command_line.h"
#include "frame/input_words.h"
#include "frame/gif_file.h"
#include "frame/png_file.h"
#include "frame/snapshot_input.h"
#include "picview/displayed_screen.h"
#include "picview/picture_input.h"
#include "screen/screen_image.h"

namespace zx::picview {

namespace {

constexpr std::string_view kInvalidCommandLine = "Invalid command line parameters!";
constexpr std::string_view kCannotLoad = "Cannot load data file!";
constexpr std::string_view kGraphicsInit = "Graphics initialization error!";
constexpr std::string_view kNoVgaMode = "VGA-Mode 640x200x16 is not avaiable!";
constexpr std::string_view kCannotWriteImage = "Cannot write image file!";

constexpr std::string_view kBoxLines[] = {
    "",
    "*****************************************",
    "* Sinclair ZX SPECTRUM - Screens Viewer *",
    "*         for Spectrum-Emulators        *",
    "*---------------- V.1.04 ---------------*",
    "*  Shows the screen of a screen dump or *",
    "*  a snapshot in the Spectrum's colours *",
    "*  until a key is pressed.              *",
    "*****************************************",
    "",
};
constexpr std::string_view kUsageLines[] = {
    "Usage:  PICVIEW <filename>.<extension> [<options>]",
    "",
    "Avaiable extensions: *.SCR  *.Z80  *.SNA  *.SP  *.SEM  *.PRG  *.SZX",
    "  and the loading screen of a tape or disk:",
    "                     *.TAP  *.TZX  *.TRD  *.SCL  *.DSK  *.$C (Hobeta)",
    "",
    "Options (single letters):",
    " P-output for printer",
    " A-no colour-attributes",
    " C-no colour emulation",
    " B-border stored in the file",
    " S-the other screen (128K bank 5 or 7, Timex screen 0 or 1)",
    " F-no flashing",
    "",
    " --png FILE     the picture as a PNG image, no window",
    "                (- writes it to standard output)",
    " --gif FILE     the picture as a GIF image, FLASH flashing",
    "                (- writes it to standard output)",
    " --scale N      every pixel N x N in the image (1 to 8)",
    " --format NAME  the format of the input: scr z80 sna sp sem prg szx",
    "                (needed for -, standard input)",
    "",
};

constexpr std::string_view kTitlePrefix = "PICVIEW - ";
constexpr int kFramePictureWidth = 2 * kScreenWidth;  // each Spectrum pixel two frame pixels wide
constexpr int kLargestScale = 8;

// Each FLASH phase lasts 16 frames of the 50 Hz television.
constexpr int kFlashPhaseCentiseconds = 32;

constexpr std::string_view kPngOption = "png";
constexpr std::string_view kGifOption = "gif";
constexpr std::string_view kScaleOption = "scale";
constexpr LongOption kLongOptions[] = {{kPngOption, LongOptionValue::required},
                                       {kGifOption, LongOptionValue::required},
                                       {kScaleOption, LongOptionValue::required},
                                       {kFormatOption, LongOptionValue::required}};

constexpr OptionTextRules kOptionText{.separator = '|', .removeBlanks = true};
// Looked for in this order.
constexpr OptionLetter<ViewerOptions> kLetters[] = {
    {'P', &ViewerOptions::twoColour},
    {'A', &ViewerOptions::colourAttributes},
    {'C', &ViewerOptions::colourEmulation},
    {'B', &ViewerOptions::storedBorder},
    {'S', &ViewerOptions::otherScreen},
    {'F', &ViewerOptions::flashing},
};

// The picture as the window and the images show it, in one FLASH phase.
IndexedImage picture(const ViewerOptions& options, const Snapshot& snapshot, bool flashPhase = false) {
  return displayedPicture(snapshot,
                          {.border = pictureBorder(snapshot, options.storedBorder),
                           .twoColour = options.twoColour,
                           .useAttributes = options.colourAttributes,
                           .fixedAttribute = pictureAttrP(snapshot),
                           .spectrumColours = options.colourEmulation,
                           .flashPhase = flashPhase},
                          options.otherScreen);
}

constexpr std::uint8_t kKeyEsc = 27;

// Both FLASH phases; one picture where no FLASH cell shows a difference.
std::vector<IndexedImage> flashPhases(const ViewerOptions& options, const Snapshot& snapshot) {
  std::vector<IndexedImage> phases{picture(options, snapshot)};
  IndexedImage second = picture(options, snapshot, true);
  if (second.pixels != phases.front().pixels) phases.push_back(std::move(second));
  return phases;
}

// The display's clock in hundredths since midnight.
long hundredthsOf(TimeOfDay t) { return ((t.hour * 60L + t.minute) * 60L + t.second) * 100L + t.hundredth; }

// Sleeps in the display's key wait between the phase changes, by the
// display's clock: no wake-up but those and the keys.
bool showPicture(Display& display, const ViewerOptions& options, const Snapshot& snapshot) {
  constexpr long kHundredthsPerDay = 24L * 60 * 60 * 100;
  const std::vector<IndexedImage> phases =
      options.flashing ? flashPhases(options, snapshot) : std::vector<IndexedImage>{picture(options, snapshot)};
  std::size_t shown = 0;
  placeOnFrame(phases[shown], display.frame());
  long changed = hundredthsOf(display.timeOfDay());
  std::uint8_t key = 0;
  bool extended = false;
  for (;;) {
    while (phases.size() > 1 && !display.keyWaiting()) {
      // Past midnight the clock starts again at 0.
      const long passed = (hundredthsOf(display.timeOfDay()) - changed + kHundredthsPerDay) % kHundredthsPerDay;
      if (passed < kFlashPhaseCentiseconds) {
        display.waitForInput(static_cast<int>(10 * (kFlashPhaseCentiseconds - passed)));
        continue;
      }
      shown = 1 - shown;
      placeOnFrame(phases[shown], display.frame());
      changed = (changed + kFlashPhaseCentiseconds * (passed / kFlashPhaseCentiseconds)) % kHundredthsPerDay;
    }
    // An extended key arrives as 0 and its code: take it whole.
    key = display.readKey();
    if (key != 0) break;
    extended = true;
  }
  display.leaveMode();
  return (key == kKeyEsc && !extended) || display.closeRequested();
}

// The images asked for, each in full or not at all; failedName: the one whose
// reason it is.
Status writeImages(const std::string* pngName, const std::string* gifName, const ViewerOptions& options,
                   const Snapshot& snapshot, const SnapshotInput& input, int scale, std::string& failedName) {
  if (pngName != nullptr) {
    failedName = *pngName;
    if (Status s = imageTargetReason(*pngName, input.path, input.archive); !s) return s;
    if (Status s = writePngFile(*pngName, picture(options, snapshot), scale); !s) return s;
  }
  if (gifName != nullptr) {
    failedName = *gifName;
    if (Status s = imageTargetReason(*gifName, input.path, input.archive); !s) return s;
    return writeGifFile(*gifName, flashPhases(options, snapshot), kFlashPhaseCentiseconds, scale);
  }
  return succeeded();
}

// 1 to 8, all digits; a scale needs an image. A refusal names the range.
Status readScale(const CommandLine& line, int& scale) {
  const std::string* text = line.value(kScaleOption);
  if (text == nullptr) return succeeded();
  const std::string given = "--" + std::string(kScaleOption) + " " + *text;
  if (!line.has(kPngOption) && !line.has(kGifOption)) return failed(given + ": a scale needs --png FILE or --gif FILE");
  int value = 0;
  auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
  if (error != std::errc{} || end != text->data() + text->size() || value < 1 || value > kLargestScale)
    return failed(given + ": the scale is 1 to " + std::to_string(kLargestScale));
  scale = value;
  return succeeded();
}

// The command line's own faults, each with its reason.
Status checkCommandLine(const CommandLine& line, int& scale) {
  if (Status given = readScale(line, scale); !given) return given;
  const std::string* formatName = line.value(kFormatOption);
  return formatName != nullptr ? checkFormatName(*formatName) : succeeded();
}

}  // namespace

extern constexpr ErrorBox kPicviewBox{kBoxLines, "", "\a\a", kUsageLines};
extern constexpr ToolInfo kPicviewTool{"picview", kPicviewBox, kInvalidCommandLine, kLongOptions};

void placeOnFrame(const IndexedImage& picture, IndexedImage& frame) {
  const int x0 = (frame.width - kFramePictureWidth) / 2;
  const int y0 = (frame.height - kScreenHeight) / 2;
  // The screen's corner is border wherever the picture sits.
  frame = blankImage(frame.width, frame.height, picture.at(0, 0), picture.palette);
  if (x0 < 0 || y0 < 0 || picture.height < kScreenImageHeight) return;
  const bool hiRes = picture.width >= kHiResImageWidth;
  if (!hiRes && picture.width < kScreenImageWidth) return;
  const int border = hiRes ? kHiResBorderWidth : kBorderWidth;
  const int widen = hiRes ? 1 : 2;
  for (int y = 0; y < kScreenHeight; ++y) {
    const std::uint8_t* from = picture.row(kBorderHeight + y) + border;
    std::uint8_t* to = frame.row(y0 + y) + x0;
    for (int x = 0; x < kFramePictureWidth; ++x) to[x] = from[x / widen];
  }
}

// The border the Spectrum's ROM keeps in BORDCR, bits 3 to 5: a game that
// sets the border itself leaves BORDCR alone, so the file's own border is
// there to be asked for. A screen dump carries neither and has a black border.
std::uint8_t pictureBorder(const Snapshot& snapshot, bool storedBorder) {
  if (!snapshot.hasRam) return 0;
  if (storedBorder && snapshot.storedBorder) return *snapshot.storedBorder & 7;
  return (ramByte(snapshot, kSysBordcr) >> 3) & 7;
}

// ATTR_P; white ink on black paper for a screen dump.
std::uint8_t pictureAttrP(const Snapshot& snapshot) {
  constexpr std::uint8_t kScreenDumpAttrP = 7;
  return snapshot.hasRam ? ramByte(snapshot, kSysAttrP) : kScreenDumpAttrP;
}

bool parseViewerOptions(const std::vector<std::string>& params, ViewerOptions& options) {
  if (params.empty()) return false;
  options.fileName = params[0];
  options.format = detectFormat(options.fileName, options.parts);
  const Text optionText = joinOptionWords(std::span(params).subspan(1), kOptionText);
  applyOptionLetters<ViewerOptions>(optionText, kLetters, options);
  return true;
}

int runPicview(const std::vector<std::string>& params, const DisplayFactory& makeDisplay) {
  return runPicview(CommandLine{params, {}}, makeDisplay);
}

namespace {

// Several inputs, each shown in turn (or written as folder/NAME.png); a
// failing one costs its reason line. Only a display that cannot be had
// ends the run with the box.
int showEach(const CommandLine& line, const InputWords& words, const DisplayFactory& makeDisplay) {
  static Snapshot snapshot;
  const std::string* pngName = line.value(kPngOption);
  const std::string* gifName = line.value(kGifOption);
  const std::string* formatName = line.value(kFormatOption);
  int scale = 1;
  Status reason = checkCommandLine(line, scale);
  std::string_view reasonName;
  for (const std::string* folder : {pngName, gifName}) {
    if (reason && folder != nullptr) {
      reason = imageFolderReason(*folder);
      reasonName = *folder;
    }
  }
  if (!reason) {
    showFailure(kPicviewBox, kInvalidCommandLine, kPicviewTool.name, reasonName, reason);
    return 1;
  }
  Display* display = nullptr;
  if (pngName == nullptr && gifName == nullptr &&
      ((display = makeDisplay(std::string(kTitlePrefix) + words.inputs[0])) == nullptr || !display->prepareDriver())) {
    showFailure(kPicviewBox, kGraphicsInit, kPicviewTool.name, {}, noDisplayReason(display, "the screen"));
    return 1;
  }
  bool allShown = true;
  for (const std::string& typed : words.inputs) {
    std::vector<std::string> params{typed};
    params.insert(params.end(), words.optionWords.begin(), words.optionWords.end());
    ViewerOptions options;
    parseViewerOptions(params, options);
    SnapshotInput input;
    if (Status load = loadPictureInput(typed, formatName != nullptr ? *formatName : "", snapshot, input); !load) {
      reportReason(kPicviewTool.name, typed, load);
      allShown = false;
    } else if (pngName != nullptr || gifName != nullptr) {
      const std::string png = pngName != nullptr ? imageInFolder(*pngName, input.path) : std::string();
      const std::string gif = gifName != nullptr ? imageInFolder(*gifName, input.path, ".gif") : std::string();
      std::string failedName;
      const Status written = writeImages(pngName != nullptr ? &png : nullptr, gifName != nullptr ? &gif : nullptr,
                                         options, snapshot, input, scale, failedName);
      if (!written) reportReason(kPicviewTool.name, failedName, written);
      allShown = allShown && written.ok;
    } else if (!display->enterMode(DisplayMode::k640x200)) {
      showErrorBox(kPicviewBox, kNoVgaMode);
      return 1;
    } else if (showPicture(*display, options, snapshot)) {
      break;
    }
  }
  return allShown ? 0 : 1;
}

}  // namespace

int runPicview(const CommandLine& line, const DisplayFactory& makeDisplay) {
  const InputWords words = splitInputWords(line.words);
  if (words.inputs.size() > 1) return showEach(line, words, makeDisplay);
  // One snapshot per run.
  static Snapshot snapshot;
  std::vector<std::string> params = words.inputs;
  params.insert(params.end(), words.optionWords.begin(), words.optionWords.end());
  const std::string* pngName = line.value(kPngOption);
  int scale = 1;
  ViewerOptions options;
  std::string_view message;
  std::string reasonName;
  Status reason;
  Display* display = nullptr;
  SnapshotInput input;
  const std::string* formatName = line.value(kFormatOption);
  const std::string* gifName = line.value(kGifOption);
  if (!(reason = checkCommandLine(line, scale)) || !parseViewerOptions(params, options)) {
    message = kInvalidCommandLine;
  } else if (!(reason = loadPictureInput(params[0], formatName != nullptr ? *formatName : "", snapshot, input))) {
    message = kCannotLoad;
    reasonName = params[0];
  } else if (pngName != nullptr || gifName != nullptr) {
    if (!(reason = writeImages(pngName, gifName, options, snapshot, input, scale, reasonName)))
      message = kCannotWriteImage;
  } else if ((display = makeDisplay(std::string(kTitlePrefix) + params[0])) == nullptr ||
             !display->prepareDriver()) {
    message = kGraphicsInit;
    reason = noDisplayReason(display, "the screen");
  } else if (!display->enterMode(DisplayMode::k640x200)) {
    message = kNoVgaMode;
  } else {
    showPicture(*display, options, snapshot);
  }
  if (message.empty()) return 0;
  showFailure(kPicviewBox, message, kPicviewTool.name, reasonName, reason);
  return 1;
}

}  // namespace zx::picview
