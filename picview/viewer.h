// PICVIEW's entry: command line, option flags, the steps of a run, the error box.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/display.h"
#include "common/filename.h"
#include "snapshot/snapshot.h"

namespace zx {

struct ViewerOptions {
  Text fileName;  // parameter 1, cleaned by detectFormat
  FileNameParts parts;
  std::optional<SnapshotFormat> format;  // none: no format has the extension
  bool colourEmulation = true;   // option C toggles
  bool twoColour = false;        // option P toggles
  bool colourAttributes = true;  // option A toggles
};

// The colours the picture takes from the snapshot: border 0 to 7 and ATTR_P.
std::uint8_t pictureBorder(const Snapshot& snapshot);
std::uint8_t pictureAttrP(const Snapshot& snapshot);

// params are the command-line words after the program name. False when there
// is none.
bool parseViewerOptions(const std::vector<std::string>& params, ViewerOptions& options);

// The box's lines in code page 437, message included.
std::string errorBoxText(std::string_view message);
void showErrorBox(std::string_view message);

// Gives the display to draw on once the file is loaded; the title names the
// file as typed. nullptr counts as a driver that cannot be prepared.
using DisplayFactory = std::function<Display*(const std::string& title)>;

// The whole run after the fatal-error report is installed; returns the exit
// status (0 after a display, 1 after a message).
int runPicview(const std::vector<std::string>& params, const DisplayFactory& makeDisplay);

}  // namespace zx
