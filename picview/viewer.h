// SPDX-License-Identifier: GPL-3.0-or-later
// PICVIEW's entry: command line, option flags, the steps of a run, the error box.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/display.h"
#include "common/filename.h"
#include "common/indexed_image.h"
#include "frame/command_line.h"
#include "frame/error_box.h"
#include "snapshot/snapshot.h"

namespace zx::picview {

struct ViewerOptions {
  Text fileName;  // parameter 1, cleaned by detectFormat
  FileNameParts parts;
  std::optional<SnapshotFormat> format;  // none: no format has the extension
  bool colourEmulation = true;   // option C toggles
  bool twoColour = false;        // option P toggles
  bool colourAttributes = true;  // option A toggles
  bool storedBorder = false;     // option B toggles: the file's border, not BORDCR
  bool otherScreen = false;      // option S toggles: the screen the machine did not show
  bool flashing = true;          // option F toggles: FLASH cells flash in the window
};

// The colours the picture takes from the snapshot: border 0 to 7 and ATTR_P.
// storedBorder takes the border the file itself records, where it records one.
std::uint8_t pictureBorder(const Snapshot& snapshot, bool storedBorder);
std::uint8_t pictureAttrP(const Snapshot& snapshot);

// params are the command-line words after the program name. False when there
// is none.
bool parseViewerOptions(const std::vector<std::string>& params, ViewerOptions& options);

extern const ErrorBox kPicviewBox;
extern const ToolInfo kPicviewTool;

// The window's frame (the 640x200 mode): the picture's border colour all
// over, its screen centred to the pixel, each Spectrum pixel two frame pixels
// wide (a Timex hi-res pixel one); the frame keeps its size and takes the
// picture's palette.
void placeOnFrame(const IndexedImage& picture, IndexedImage& frame);

// Gives the display to draw on once the file is loaded; the title names the
// file as typed. nullptr counts as a driver that cannot be prepared.
using DisplayFactory = std::function<Display*(const std::string& title)>;

// The whole run after the fatal-error report is installed; returns the exit
// status (0 after a display or an image, 1 after a message). With --png or
// --gif no display is asked for.
int runPicview(const CommandLine& line, const DisplayFactory& makeDisplay);
// params: the words alone, no long options.
int runPicview(const std::vector<std::string>& params, const DisplayFactory& makeDisplay);

}  // namespace zx::picview
