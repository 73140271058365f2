// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/png_read.h"

#include <png.h>

namespace zx::test {

DecodedPng decodePng(const std::vector<std::uint8_t>& file) {
  DecodedPng result;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) {
    result.error = image.message;
    return result;
  }
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> bytes(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) {
    result.error = image.message;
    png_image_free(&image);
    return result;
  }
  result.ok = true;
  result.width = static_cast<int>(image.width);
  result.height = static_cast<int>(image.height);
  result.rgb.resize(static_cast<std::size_t>(result.width) * static_cast<std::size_t>(result.height));
  for (std::size_t i = 0; i < result.rgb.size(); ++i)
    result.rgb[i] = std::uint32_t{bytes[3 * i]} << 16 | std::uint32_t{bytes[3 * i + 1]} << 8 | bytes[3 * i + 2];
  return result;
}

}  // namespace zx::test
