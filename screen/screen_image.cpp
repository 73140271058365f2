// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/screen_image.h"

#include <algorithm>
#include <array>
#include <utility>

#include "common/colours.h"

namespace zx {

namespace {

constexpr int kThirdRows = 64;  // pixel rows of a third of the screen
constexpr int kCellSide = 8;
constexpr int kColumns = 32;
// The bitmap's row order: a third, then the pixel line in the cell, then the
// character row.
constexpr std::size_t kThirdStride = 2048;
constexpr std::size_t kLineStride = 256;
constexpr std::size_t kRowStride = 32;
// An attribute: ink in bits 0 to 2, paper in bits 3 to 5, then these.
constexpr std::uint8_t kFlashBit = 0x80;
constexpr std::uint8_t kBrightBit = 0x40;
constexpr unsigned kPaperShift = 3;
constexpr std::uint8_t kColourMask = 7;

constexpr std::uint8_t kTwoColourPaper = 0;  // colour 0, bright 0
constexpr std::uint8_t kTwoColourInk = 15;   // colour 7, bright 1

// ULAplus: a set of 16 entries per FLASH and BRIGHT pair, inks first.
constexpr std::size_t kUlaPlusColours = 64;
constexpr unsigned kUlaPlusSetSize = 16;
constexpr unsigned kUlaPlusPaperBase = 8;
// An entry: green in bits 5 to 7, red in 2 to 4, blue in 0 and 1.
constexpr unsigned kGreenShift = 5;
constexpr unsigned kRedShift = 2;
constexpr std::uint8_t kThreeBits = 7;
constexpr std::uint8_t kTwoBits = 3;

struct CellColours {
  std::uint8_t paper;
  std::uint8_t ink;
};

bool usesUlaPlus(const ScreenColours& colours) {
  return colours.ulaPlus != nullptr && !colours.twoColour && colours.spectrumColours;
}

// The attribute's FLASH bit picks a palette set under ULAplus: nothing flashes.
CellColours cellColours(std::uint8_t attr, const ScreenColours& colours) {
  if (colours.twoColour) return {kTwoColourPaper, kTwoColourInk};
  const unsigned ink = attr & kColourMask;
  const unsigned paper = (attr >> kPaperShift) & kColourMask;
  if (usesUlaPlus(colours)) {
    const unsigned set = ((attr & kFlashBit) != 0 ? 2u : 0u) + ((attr & kBrightBit) != 0 ? 1u : 0u);
    return {static_cast<std::uint8_t>(set * kUlaPlusSetSize + kUlaPlusPaperBase + paper),
            static_cast<std::uint8_t>(set * kUlaPlusSetSize + ink)};
  }
  const int bright = (attr & kBrightBit) != 0 ? 1 : 0;
  CellColours cell{spectrumColourIndex[bright][paper], spectrumColourIndex[bright][ink]};
  if (colours.flashPhase && (attr & kFlashBit) != 0) std::swap(cell.paper, cell.ink);
  return cell;
}

std::size_t bitmapRowOffset(int y) {
  return kThirdStride * static_cast<std::size_t>(y / kThirdRows) +
         kLineStride * static_cast<std::size_t>(y % kCellSide) +
         kRowStride * static_cast<std::size_t>(y / kCellSide % kCellSide);
}

std::vector<Rgb8> paletteFor(const ScreenColours& colours) {
  if (usesUlaPlus(colours)) {
    std::vector<Rgb8> palette(kUlaPlusColours);
    std::transform(colours.ulaPlus->begin(), colours.ulaPlus->end(), palette.begin(), ulaPlusColour);
    return palette;
  }
  return colours.spectrumColours ? spectrumPalette() : standardPalette();
}

// The border under ULAplus is paper colour of the first set.
std::uint8_t borderIndex(std::uint8_t border, const ScreenColours& colours) {
  if (colours.twoColour) return kTwoColourPaper;
  if (usesUlaPlus(colours)) return static_cast<std::uint8_t>(kUlaPlusPaperBase + (border & kColourMask));
  return spectrumColourIndex[0][border & kColourMask];
}

// The colours of every attribute value, worked out once, not per byte.
using AttributeColours = std::array<CellColours, 256>;

AttributeColours attributeColours(const ScreenColours& colours) {
  AttributeColours table{};
  for (unsigned attr = 0; attr < table.size(); ++attr) table[attr] = cellColours(static_cast<std::uint8_t>(attr), colours);
  return table;
}

// An image built from the top row down, each pixel written once: the border
// runs and the screen's rows appended, no blank fill written over after.
struct RowAppender {
  IndexedImage image;
  int borderWidth;
  std::uint8_t border;

  RowAppender(int width, int borderWidth, std::uint8_t border, std::vector<Rgb8> palette)
      : borderWidth(borderWidth), border(border) {
    image.width = width;
    image.height = kScreenImageHeight;
    image.palette = std::move(palette);
    image.pixels.reserve(static_cast<std::size_t>(width) * kScreenImageHeight);
    borderRows();
  }
  void borderRows() { image.pixels.insert(image.pixels.end(), static_cast<std::size_t>(image.width) * kBorderHeight, border); }
  // One screen row between its left and right border.
  void screenRow(const std::uint8_t* pixels, std::size_t count) {
    image.pixels.insert(image.pixels.end(), static_cast<std::size_t>(borderWidth), border);
    image.pixels.insert(image.pixels.end(), pixels, pixels + count);
    image.pixels.insert(image.pixels.end(), static_cast<std::size_t>(borderWidth), border);
  }
  IndexedImage finish() {
    borderRows();
    return std::move(image);
  }
};

// The 256x192 screen with a standard border; attributeOf(y, column) gives
// the attribute of the cell that pixel row's byte is in.
template <typename AttributeOf>
IndexedImage renderCells(std::span<const std::uint8_t, kScreenBitmapBytes> bitmap, const ScreenColours& colours,
                         AttributeOf attributeOf) {
  const AttributeColours table = attributeColours(colours);
  RowAppender out(kScreenImageWidth, kBorderWidth, borderIndex(colours.border, colours), paletteFor(colours));
  std::array<std::uint8_t, kScreenWidth> row;
  for (int y = 0; y < kScreenHeight; ++y) {
    const std::uint8_t* bits = bitmap.data() + bitmapRowOffset(y);
    for (int column = 0; column < kColumns; ++column) {
      const CellColours cell = table[colours.useAttributes ? attributeOf(y, column) : colours.fixedAttribute];
      putBits(row.data() + column * kCellSide, bits[column], cell.ink, cell.paper);
    }
    out.screenRow(row.data(), row.size());
  }
  return out.finish();
}

IndexedImage renderHiRes(const TimexScreen& screen, const ScreenColours& colours) {
  // The ink's attribute: bright, ink bits 0 to 2, the complement as paper.
  const std::uint8_t ink = screen.hiResInk & kColourMask;
  const std::uint8_t attr = static_cast<std::uint8_t>(kBrightBit | (kColourMask - ink) << kPaperShift | ink);
  const CellColours cell = cellColours(attr, colours);
  RowAppender out(kHiResImageWidth, kHiResBorderWidth, cell.paper, paletteFor(colours));
  std::array<std::uint8_t, kHiResWidth> row;
  for (int y = 0; y < kScreenHeight; ++y) {
    const std::size_t offset = bitmapRowOffset(y);
    std::uint8_t* pixels = row.data();
    for (int column = 0; column < kColumns; ++column) {
      putBits(pixels, screen.first[offset + static_cast<std::size_t>(column)], cell.ink, cell.paper);
      pixels += kCellSide;
      putBits(pixels, screen.second[offset + static_cast<std::size_t>(column)], cell.ink, cell.paper);
      pixels += kCellSide;
    }
    out.screenRow(row.data(), row.size());
  }
  return out.finish();
}

}  // namespace

Rgb8 ulaPlusColour(std::uint8_t entry) {
  // Three bits to eight by repeating them; blue's missing low bit is the OR
  // of its two.
  const auto eight = [](unsigned three) {
    return static_cast<std::uint8_t>(three << 5 | three << 2 | three >> 1);
  };
  const unsigned blue = entry & kTwoBits;
  return {eight((entry >> kRedShift) & kThreeBits), eight((entry >> kGreenShift) & kThreeBits),
          eight(blue << 1 | (blue != 0 ? 1u : 0u))};
}

IndexedImage renderScreen(ScreenBytes screen, const ScreenColours& colours) {
  const std::uint8_t* attributes = screen.data() + kScreenBitmapBytes;
  return renderCells(screen.first<kScreenBitmapBytes>(), colours, [attributes](int y, int column) {
    return attributes[static_cast<std::size_t>(y / kCellSide * kColumns + column)];
  });
}

IndexedImage renderTimexScreen(const TimexScreen& screen, const ScreenColours& colours) {
  if (screen.mode == TimexMode::hiRes) return renderHiRes(screen, colours);
  const std::uint8_t* colourMap = screen.second.data();
  return renderCells(screen.first, colours, [colourMap](int y, int column) {
    return colourMap[bitmapRowOffset(y) + static_cast<std::size_t>(column)];
  });
}

}  // namespace zx
