#include "picview/viewer.h"

#include <span>

#include "common/console.h"
#include "common/palette.h"
#include "picview/screen_renderer.h"

namespace zx {

namespace {

constexpr std::string_view kInvalidCommandLine = "Invalid command line parameters!";
constexpr std::string_view kCannotLoad = "Cannot load data file!";
constexpr std::string_view kGraphicsInit = "Graphics initialization error!";
constexpr std::string_view kNoVgaMode = "VGA-Mode 640x200x16 is not avaiable!";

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
    "\a\a",
    "Usage:  PICVIEW <filename>.<extension> [<options>]",
    "",
    "Avaiable extensions: *.SCR  *.Z80  *.SNA  *.SP  *.SEM  *.PRG  *.SZX",
    "",
    "Options (single letters):",
    " P-output for printer",
    " A-no colour-attributes",
    " C-no colour emulation",
    "",
};

constexpr std::string_view kTitlePrefix = "PICVIEW - ";
constexpr int kPictureWidth = 512;
constexpr int kPictureHeight = 192;

void toggleWhenPresent(char letter, std::string_view options, bool& flag) {
  if (charPosition(letter, options) > 0) flag = !flag;
}

void showPicture(Display& display, const ViewerOptions& options, const Snapshot& snapshot) {
  SavedPalette saved;
  if (options.colourEmulation) {
    savePalette(display, saved);
    setSpectrumPalette(display, saved);
  }
  const auto x0 = static_cast<std::int16_t>((display.maxX() - kPictureWidth) / 2);
  const auto y0 = static_cast<std::int16_t>((display.maxY() - kPictureHeight) / 2);
  const std::uint8_t* screen = snapshot.ram.data();
  drawSpectrumScreen(display, ScreenBitmap(screen, kScreenBitmapSize),
                     ScreenAttributes(screen + kScreenBitmapSize, kAttributeSize),
                     options.twoColour, options.colourAttributes, pictureAttrP(snapshot), x0, y0,
                     1, 0, pictureBorder(snapshot));
  // An extended key arrives as 0 and its code: take it whole.
  while (display.readKey() == 0) {
  }
  if (options.colourEmulation) restorePalette(display, saved);
  display.leaveMode();
}

}  // namespace

// The border the Spectrum's ROM keeps in BORDCR, bits 3 to 5; a screen dump
// carries no system variables and has a black border.
std::uint8_t pictureBorder(const Snapshot& snapshot) {
  return snapshot.hasRam ? (ramByte(snapshot, kSysBordcr) >> 3) & 7 : 0;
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
  Text optionText;
  for (std::size_t i = 1; i < params.size(); ++i) {
    if (i > 1) appendChar(optionText, '|');
    appendText(optionText, params[i]);
  }
  removeSpaces(optionText);
  upperCase(optionText);
  toggleWhenPresent('P', optionText, options.twoColour);
  toggleWhenPresent('A', optionText, options.colourAttributes);
  toggleWhenPresent('C', optionText, options.colourEmulation);
  return true;
}

std::string errorBoxText(std::string_view message) {
  std::string text;
  for (std::string_view line : kBoxLines) text.append(line).push_back('\n');
  text.append(message).push_back('\n');
  for (std::string_view line : kUsageLines) text.append(line).push_back('\n');
  return text;
}

void showErrorBox(std::string_view message) { consoleWrite(errorBoxText(message)); }

int runPicview(const std::vector<std::string>& params, const DisplayFactory& makeDisplay) {
  // One snapshot per run.
  static Snapshot snapshot;
  ViewerOptions options;
  std::string_view message;
  Display* display = nullptr;
  if (!parseViewerOptions(params, options)) {
    message = kInvalidCommandLine;
  } else if (loadSnapshot(options.format, options.fileName, snapshot, true) != SnapshotError::None) {
    message = kCannotLoad;
  } else if ((display = makeDisplay(std::string(kTitlePrefix) + params[0])) == nullptr ||
             !display->prepareDriver()) {
    message = kGraphicsInit;
  } else if (!display->enterMode(DisplayMode::k640x200)) {
    message = kNoVgaMode;
  } else {
    showPicture(*display, options, snapshot);
  }
  if (message.empty()) return 0;
  showErrorBox(message);
  return 1;
}

}  // namespace zx
