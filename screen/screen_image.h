// A Spectrum screen (bitmap, attributes, border) as an indexed image at the
// Spectrum's own resolution: 256x192 and a border around it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "common/indexed_image.h"

namespace zx {

constexpr std::size_t kScreenBitmapBytes = 6144;
constexpr std::size_t kScreenAttributeBytes = 768;
constexpr std::size_t kScreenBytes = kScreenBitmapBytes + kScreenAttributeBytes;
constexpr int kScreenWidth = 256;
constexpr int kScreenHeight = 192;
constexpr int kBorderWidth = 32;   // left and right
constexpr int kBorderHeight = 24;  // above and below
constexpr int kScreenImageWidth = kScreenWidth + 2 * kBorderWidth;
constexpr int kScreenImageHeight = kScreenHeight + 2 * kBorderHeight;

// The screen as its memory holds it: the bitmap, then the attributes.
using ScreenBytes = std::span<const std::uint8_t, kScreenBytes>;

// How the screen's colours are shown.
struct ScreenColours {
  std::uint8_t border = 0;          // Spectrum colour 0 to 7
  bool twoColour = false;           // black paper and border, bright white ink
  bool useAttributes = true;        // else every cell takes fixedAttribute
  std::uint8_t fixedAttribute = 7;  // white ink on black paper
  bool spectrumColours = true;      // else the standard colours of the same numbers
  bool flashPhase = false;          // the second half-second: FLASH cells swap ink and paper
};

// kScreenImageWidth x kScreenImageHeight pixels, the screen's top-left pixel
// at (kBorderWidth, kBorderHeight). Pixels are display colour numbers
// (spectrumColourIndex), the palette their 16 colours.
IndexedImage renderScreen(ScreenBytes screen, const ScreenColours& colours);

}  // namespace zx
