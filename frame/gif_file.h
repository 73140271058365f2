// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures written as an animated GIF file, for PICVIEW's --gif.
#pragma once

#include <span>
#include <string_view>

#include "common/gif_image.h"
#include "common/status.h"

namespace zx {

// In full or not at all, as writePngFile; "-" is standard output.
Status writeGifFile(std::string_view name, std::span<const IndexedImage> frames, int delayCentiseconds, int scale = 1);

}  // namespace zx
