// SPDX-License-Identifier: GPL-3.0-or-later
// A picture as one palette index per pixel and the palette it indexes: what
// the renderers draw, the window shows and the PNG writer writes.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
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

namespace detail {
// The word whose byte i in memory is 0xFF where bit 7 - i of b is set.
constexpr std::array<std::uint64_t, 256> bitMasks() {
  std::array<std::uint64_t, 256> masks{};
  for (unsigned b = 0; b < 256; ++b)
    for (unsigned i = 0; i < 8; ++i) {
      const unsigned shift = std::endian::native == std::endian::little ? 8 * i : 8 * (7 - i);
      if (b & (0x80u >> i)) masks[b] |= std::uint64_t{0xFF} << shift;
    }
  return masks;
}
inline constexpr std::array<std::uint64_t, 256> kBitMasks = bitMasks();
}  // namespace detail

// Eight pixels from out on of one byte of a bitmap, its bit 7 leftmost: ink
// where a bit is set, paper where not; one word written, not eight bytes.
inline void putBits(std::uint8_t* out, std::uint8_t bits, std::uint8_t ink, std::uint8_t paper) {
  constexpr std::uint64_t kEveryByte = 0x0101010101010101ULL;
  const std::uint64_t mask = detail::kBitMasks[bits];
  const std::uint64_t pixels = (mask & (ink * kEveryByte)) | (~mask & (paper * kEveryByte));
  std::memcpy(out, &pixels, sizeof pixels);
}

// width x height pixels of one index.
IndexedImage blankImage(int width, int height, std::uint8_t index, std::vector<Rgb8> palette);

// The part of the rectangle (x, y, width, height) inside the image takes index.
void fillRectangle(IndexedImage& image, int x, int y, int width, int height, std::uint8_t index);

}  // namespace zx
