// A picture written as a PNG file, for the viewers' --png.
#pragma once

#include <string_view>

#include "common/png_image.h"
#include "common/status.h"

namespace zx {

// In full or not at all; no reason when libpng refused the image.
Status writePngFile(std::string_view name, const IndexedImage& image, int scale = 1);

}  // namespace zx
