#include <algorithm>
#include <cstring>

#include "common/display.h"

namespace zx {

namespace {

// Palette registers after a 16-colour mode set: colour 6 selects brown, 8 to 15
// the bright half of the 64-colour table.
constexpr std::array<std::uint8_t, 16> kStartPaletteRegisters = {
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
    0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};
constexpr std::size_t kBlockHeader = 6;
constexpr std::size_t kLargestBlock = 65535;

// Colour register n holds the 64-colour table entry rgbRGB: the low three
// bits two thirds of full intensity, the high three one third.
Rgb startColour(int n) {
  auto level = [n](int highBit, int lowBit) {
    return static_cast<std::uint8_t>(((n >> highBit) & 1) * 42 + ((n >> lowBit) & 1) * 21);
  };
  return Rgb{level(2, 5), level(1, 4), level(0, 3)};
}

}  // namespace

FrameBuffer::FrameBuffer() : pixels_(static_cast<std::size_t>(width_ * height_), 0) {
  paletteRegisters_ = kStartPaletteRegisters;
  for (int n = 0; n < 256; ++n) colourRegisters_[static_cast<std::size_t>(n)] = startColour(n & 63);
}

void FrameBuffer::setResolution(int width, int height) {
  width_ = width;
  height_ = height;
  pixels_.assign(static_cast<std::size_t>(width * height), 0);
  origin_ = {0, 0};
}

void FrameBuffer::plot(int x, int y, std::uint8_t colour, WriteMode mode) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  std::uint8_t& p = pixels_[static_cast<std::size_t>(y * width_ + x)];
  p = mode == WriteMode::exclusiveOr ? static_cast<std::uint8_t>((p ^ colour) & 15) : colour;
}

std::uint8_t FrameBuffer::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return pixels_[static_cast<std::size_t>(y * width_ + x)];
}

void FrameBuffer::fillRectangle(int x1, int y1, int x2, int y2) {
  x1 += origin_.x, x2 += origin_.x, y1 += origin_.y, y2 += origin_.y;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  x1 = std::max(x1, 0), y1 = std::max(y1, 0);
  x2 = std::min(x2, width_ - 1), y2 = std::min(y2, height_ - 1);
  if (x1 > x2) return;
  std::uint8_t* base = pixels_.data();
  for (int y = y1; y <= y2; ++y)
    std::memset(base + static_cast<std::size_t>(y * width_ + x1), fillColour_, static_cast<std::size_t>(x2 - x1 + 1));
}

void FrameBuffer::horizontalLine(int x1, int x2, int y) {
  if (x1 > x2) std::swap(x1, x2);
  y += origin_.y;
  if (y < 0 || y >= height_) return;
  // One row pointer for the whole line: per-pixel calls dominate text drawing.
  // Locals, as stores through the row could alias the members.
  std::uint8_t* row = pixels_.data() + static_cast<std::size_t>(y * width_);
  const bool exclusiveOr = writeMode_ == WriteMode::exclusiveOr;
  const int width = width_;
  const unsigned pattern = linePattern_;
  const std::uint8_t colour = colour_;
  const int first = x1 + origin_.x, count = x2 - x1 + 1;
  if (first >= 0 && first + count <= width) {
    // Inside the screen, as every glyph row is: no clipping per pixel.
    std::uint8_t* p = row + first;
    for (int i = 0; i < count; ++i) {
      if (!(pattern & (0x8000u >> (i & 15)))) continue;
      p[i] = exclusiveOr ? static_cast<std::uint8_t>((p[i] ^ colour) & 15) : colour;
    }
    return;
  }
  for (int i = 0, x = first; i < count; ++i, ++x) {
    if (x < 0 || x >= width || !(pattern & (0x8000u >> (i & 15)))) continue;
    row[x] = exclusiveOr ? static_cast<std::uint8_t>((row[x] ^ colour) & 15) : colour;
  }
}

std::size_t FrameBuffer::pixelBlockSize(int width, int height) {
  if (width <= 0 || height <= 0) return 0;
  std::size_t size = 4 * ((static_cast<std::size_t>(width) + 7) / 8) * static_cast<std::size_t>(height) + kBlockHeader;
  return size > kLargestBlock ? 0 : size;
}

// A block holds its width and height (2 bytes each, 2 spare) and then two
// pixels per byte, which always fits the size rule of four bit planes.
void FrameBuffer::readPixelBlock(int x1, int y1, int x2, int y2, std::uint8_t* block) const {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  int w = x2 - x1 + 1, h = y2 - y1 + 1;
  block[0] = static_cast<std::uint8_t>(w), block[1] = static_cast<std::uint8_t>(w >> 8);
  block[2] = static_cast<std::uint8_t>(h), block[3] = static_cast<std::uint8_t>(h >> 8);
  block[4] = block[5] = 0;
  std::uint8_t* out = block + kBlockHeader;
  const int left = x1 + origin_.x, top = y1 + origin_.y;
  // Scrolling moves whole even-width strips inside the screen: pack them a
  // pair at a time.
  if (w % 2 == 0 && left >= 0 && top >= 0 && left + w <= width_ && top + h <= height_) {
    const std::uint8_t* base = pixels_.data();
    for (int y = 0; y < h; ++y) {
      const std::uint8_t* __restrict row = base + static_cast<std::size_t>((top + y) * width_ + left);
      std::uint8_t* __restrict packed = out + static_cast<std::size_t>(y) * static_cast<std::size_t>(w / 2);
      for (int x = 0; x < w / 2; ++x) packed[x] = static_cast<std::uint8_t>(row[2 * x] << 4 | row[2 * x + 1]);
    }
    return;
  }
  std::size_t n = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x, ++n) {
      std::uint8_t c = pixel(left + x, top + y);
      if (n % 2 == 0) out[n / 2] = static_cast<std::uint8_t>(c << 4);
      else out[n / 2] |= c;
    }
}

void FrameBuffer::writePixelBlock(int x, int y, const std::uint8_t* block) {
  int w = block[0] | (block[1] << 8), h = block[2] | (block[3] << 8);
  const std::uint8_t* in = block + kBlockHeader;
  const int left = x + origin_.x, top = y + origin_.y;
  if (w % 2 == 0 && left >= 0 && top >= 0 && left + w <= width_ && top + h <= height_) {
    for (int row = 0; row < h; ++row) {
      std::uint8_t* dst = pixels_.data() + static_cast<std::size_t>((top + row) * width_ + left);
      for (int col = 0; col < w; col += 2, ++in) {
        dst[col] = *in >> 4;
        dst[col + 1] = *in & 15;
      }
    }
    return;
  }
  std::size_t n = 0;
  for (int row = 0; row < h; ++row)
    for (int col = 0; col < w; ++col, ++n) {
      std::uint8_t c = n % 2 == 0 ? in[n / 2] >> 4 : in[n / 2] & 15;
      plot(left + col, top + row, c, WriteMode::copy);
    }
}

}  // namespace zx
