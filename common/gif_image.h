// SPDX-License-Identifier: GPL-3.0-or-later
// Indexed images written as an animated GIF, for PICVIEW's FLASH.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "common/indexed_image.h"

namespace zx {

// The whole GIF file in memory: the frames in turn, each shown for
// delayCentiseconds and looping forever; one frame is a still image. Every
// frame takes the first one's size and palette, each pixel a scale x scale
// square. A frame after the first holds only the rectangle in which it
// differs from the one before, drawn over it. False when the frames are malformed (none, of other sizes, a
// pixel beyond the palette) or giflib refuses them.
bool encodeGif(std::span<const IndexedImage> frames, int delayCentiseconds, int scale, std::vector<std::uint8_t>& gif);

}  // namespace zx
