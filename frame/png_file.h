// SPDX-License-Identifier: GPL-3.0-or-later
// A picture written as a PNG file, for the viewers' --png.
#pragma once

#include <string_view>

#include "common/display.h"
#include "common/png_image.h"
#include "common/status.h"

namespace zx {

// In full or not at all; no reason when libpng refused the image. "-" is
// standard output.
Status writePngFile(std::string_view name, const IndexedImage& image, int scale = 1);

// The cause line's reason for a display whose driver could not be prepared
// (none: no window was made), with the way round it: "no display: neither
// DISPLAY nor WAYLAND_DISPLAY is set; --png FILE writes the listing as an image".
Status noDisplayReason(const Display* shown, std::string_view imageOf);

// With several inputs --png names a folder: the reason to refuse one that is
// not an existing folder; ok otherwise.
Status imageFolderReason(std::string_view folder);
// folder/NAME.png (or another suffix) for the input file NAME (its last component).
std::string imageInFolder(std::string_view folder, std::string_view inputPath, std::string_view suffix = ".png");

// The reason to refuse a --png that names the input file itself, or the
// archive it came from (archivePath, empty for none); ok otherwise.
Status imageTargetReason(std::string_view pngName, std::string_view inputPath, std::string_view archivePath = {});

}  // namespace zx
