// SPDX-License-Identifier: GPL-3.0-or-later
// A Spectrum screen (bitmap, attributes, border) as an indexed image at the
// Spectrum's own resolution: 256x192 and a border around it.
#pragma once

#include <array>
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
  bool flashPhase = false;          // the second phase: FLASH cells swap ink and paper
  // A ULAplus palette in use: 64 colours as GGGRRRBB, four sets of 16 (8
  // inks, 8 papers) that an attribute's FLASH and BRIGHT bits pick. Ignored
  // with twoColour or without spectrumColours.
  const std::array<std::uint8_t, 64>* ulaPlus = nullptr;
};

// The 8-bit RGB a ULAplus palette entry shows.
Rgb8 ulaPlusColour(std::uint8_t entry);

// kScreenImageWidth x kScreenImageHeight pixels, the screen's top-left pixel
// at (kBorderWidth, kBorderHeight). Pixels are display colour numbers
// (spectrumColourIndex), the palette their 16 colours.
// With colours.ulaPlus the palette is its 64 colours, a pixel the entry.
IndexedImage renderScreen(ScreenBytes screen, const ScreenColours& colours);

// The Timex screen modes beside the standard one (port FF, bits 0 to 2).
enum class TimexMode : std::uint8_t {
  hiColour,  // a colour byte for every 8x1 cell: the second area, laid out as the bitmap
  hiRes,     // 512x192 in two colours: the two bitmaps' bytes column by column
};
constexpr int kHiResWidth = 2 * kScreenWidth;
constexpr int kHiResBorderWidth = 2 * kBorderWidth;
constexpr int kHiResImageWidth = kHiResWidth + 2 * kHiResBorderWidth;

struct TimexScreen {
  TimexMode mode = TimexMode::hiColour;
  std::span<const std::uint8_t, kScreenBitmapBytes> first;   // the bitmap at 16384
  std::span<const std::uint8_t, kScreenBitmapBytes> second;  // the area at 24576
  std::uint8_t hiResInk = 0;  // hiRes: port FF bits 3 to 5; the paper and border its complement
};

// hiColour: as renderScreen. hiRes: kHiResImageWidth x kScreenImageHeight,
// bright ink and paper, the border the paper; A and the border colour do not
// apply.
IndexedImage renderTimexScreen(const TimexScreen& screen, const ScreenColours& colours);

}  // namespace zx
