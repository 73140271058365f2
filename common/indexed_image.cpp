// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/indexed_image.h"

#include <algorithm>
#include <utility>

namespace zx {

IndexedImage blankImage(int width, int height, std::uint8_t index, std::vector<Rgb8> palette) {
  IndexedImage image;
  image.width = std::max(width, 0);
  image.height = std::max(height, 0);
  image.pixels.assign(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height), index);
  image.palette = std::move(palette);
  return image;
}

void fillRectangle(IndexedImage& image, int x, int y, int width, int height, std::uint8_t index) {
  const int left = std::max(x, 0), right = std::min(x + width, image.width);
  const int top = std::max(y, 0), bottom = std::min(y + height, image.height);
  if (left >= right) return;
  for (int row = top; row < bottom; ++row) std::fill(image.row(row) + left, image.row(row) + right, index);
}

}  // namespace zx
