// SPDX-License-Identifier: GPL-3.0-or-later
// Indexed images written as palette PNG files.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "common/indexed_image.h"

namespace zx {

// The whole PNG file in memory, each pixel a scale x scale square; 4 bits a
// pixel for up to 16 colours, else 8. False when the image is malformed (a
// pixel beyond its palette, no pixels) or libpng refuses it.
bool encodePng(const IndexedImage& image, int scale, std::vector<std::uint8_t>& png);

}  // namespace zx
