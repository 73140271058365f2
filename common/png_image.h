// Pictures of 16 colour numbers written as palette PNG files.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "common/display.h"

namespace zx {

struct Rgb8 {
  std::uint8_t red;
  std::uint8_t green;
  std::uint8_t blue;
  friend bool operator==(const Rgb8&, const Rgb8&) = default;
};

// Colour numbers 0 to 15 row by row, and what each number looks like.
struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
  std::array<Rgb8, 16> palette{};
};

// The 16 display colours as the display shows them now, at 8 bits per channel.
std::array<Rgb8, 16> shownPalette(const FrameBuffer& display);

// The whole PNG file in memory; false when libpng refuses the image.
bool encodePng(const IndexedImage& image, std::vector<std::uint8_t>& png);

}  // namespace zx
