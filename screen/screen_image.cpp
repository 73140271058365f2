#include "screen/screen_image.h"

#include <algorithm>
#include <array>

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

struct CellColours {
  std::uint8_t paper;
  std::uint8_t ink;
};

CellColours cellColours(std::uint8_t attr, const ScreenColours& colours) {
  if (colours.twoColour) return {kTwoColourPaper, kTwoColourInk};
  const int bright = (attr & kBrightBit) != 0 ? 1 : 0;
  CellColours cell{spectrumColourIndex[bright][(attr >> kPaperShift) & kColourMask],
                   spectrumColourIndex[bright][attr & kColourMask]};
  if (colours.flashPhase && (attr & kFlashBit) != 0) std::swap(cell.paper, cell.ink);
  return cell;
}

std::size_t bitmapRowOffset(int y) {
  return kThirdStride * static_cast<std::size_t>(y / kThirdRows) +
         kLineStride * static_cast<std::size_t>(y % kCellSide) +
         kRowStride * static_cast<std::size_t>(y / kCellSide % kCellSide);
}

}  // namespace

IndexedImage renderScreen(ScreenBytes screen, const ScreenColours& colours) {
  const std::uint8_t border = colours.twoColour ? kTwoColourPaper : spectrumColourIndex[0][colours.border & kColourMask];
  IndexedImage image = blankImage(kScreenImageWidth, kScreenImageHeight, border,
                                  colours.spectrumColours ? spectrumPalette() : standardPalette());
  const std::uint8_t* attributes = screen.data() + kScreenBitmapBytes;
  std::array<CellColours, kColumns> cells{};
  for (int y = 0; y < kScreenHeight; ++y) {
    if (y % kCellSide == 0)
      for (int column = 0; column < kColumns; ++column)
        cells[static_cast<std::size_t>(column)] = cellColours(
            colours.useAttributes ? attributes[static_cast<std::size_t>(y / kCellSide * kColumns + column)]
                                  : colours.fixedAttribute,
            colours);
    const std::uint8_t* bits = screen.data() + bitmapRowOffset(y);
    std::uint8_t* out = image.row(kBorderHeight + y) + kBorderWidth;
    for (int column = 0; column < kColumns; ++column, out += kCellSide) {
      const CellColours cell = cells[static_cast<std::size_t>(column)];
      putBits(out, bits[column], cell.ink, cell.paper);
    }
  }
  return image;
}

}  // namespace zx
