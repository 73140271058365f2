// Indexed images written as palette PNG files.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "common/files.h"
#include "common/indexed_image.h"

namespace zx {

// The whole PNG file in memory, each pixel a scale x scale square; 4 bits a
// pixel for up to 16 colours, else 8. False when the image is malformed (a
// pixel beyond its palette, no pixels) or libpng refuses it.
bool encodePng(const IndexedImage& image, int scale, std::vector<std::uint8_t>& png);
// The file is written in full or not at all; error 0 when no PNG was made.
FileStatus writePngFile(std::string_view name, const IndexedImage& image, int scale = 1);

}  // namespace zx
