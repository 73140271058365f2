// A picture as one palette index per pixel and the palette it indexes: what
// the renderers draw, the window shows and the PNG writer writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zx {

struct Rgb8 {
  std::uint8_t red;
  std::uint8_t green;
  std::uint8_t blue;
  friend bool operator==(const Rgb8&, const Rgb8&) = default;
};

// Any size, up to 256 colours; pixels row by row from the top left.
struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
  std::vector<Rgb8> palette;

  // 0 outside the picture.
  std::uint8_t at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
  }
  std::uint8_t* row(int y) { return pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width); }
  const std::uint8_t* row(int y) const {
    return pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
  }
};

// width x height pixels of one index.
IndexedImage blankImage(int width, int height, std::uint8_t index, std::vector<Rgb8> palette);

// The part of the rectangle (x, y, width, height) inside the image takes index.
void fillRectangle(IndexedImage& image, int x, int y, int width, int height, std::uint8_t index);

}  // namespace zx
