#include "picview/screen_renderer.h"

#include <array>

#include "common/palette.h"

namespace zx::picview {

namespace {

// Width or height of a character cell minus one, by doubling flag.
constexpr std::array<int, 2> kCellExtent = {7, 15};
constexpr int kThirds = 3;
constexpr int kCharacterRows = 8;  // per third
constexpr int kPixelLines = 8;     // per character
constexpr int kColumns = 32;
// Bitmap offsets of a third, a pixel line and a character row.
constexpr std::size_t kThirdStride = 2048;
constexpr std::size_t kLineStride = 256;
constexpr std::size_t kRowStride = 32;

constexpr std::uint8_t kTwoColourPaper = 0;  // colour 0, bright 0
constexpr std::uint8_t kTwoColourInk = 15;   // colour 7, bright 1

struct CellColours {
  std::uint8_t paper;
  std::uint8_t ink;
};

CellColours cellColours(std::uint8_t attr, bool twoColour) {
  if (twoColour) return {kTwoColourPaper, kTwoColourInk};
  int bright = (attr >> 6) & 1;
  return {spectrumColourIndex[bright][(attr >> 3) & 7], spectrumColourIndex[bright][attr & 7]};
}

}  // namespace

std::uint16_t expandPattern(std::uint8_t screenByte, bool doubleWidth) {
  if (!doubleWidth) return static_cast<std::uint16_t>(screenByte * 257);
  std::uint16_t pattern = 0;
  for (int n = 0; n < 8; ++n)
    if (screenByte & (1 << n)) pattern = static_cast<std::uint16_t>(pattern | (3 << (2 * n)));
  return pattern;
}

void drawSpectrumScreen(FrameBuffer& display, ScreenBitmap bitmap, ScreenAttributes attributes,
                        const ScreenDrawing& drawing) {
  const std::uint8_t savedColour = display.colour();
  const std::uint8_t savedFill = display.fillColour();
  const bool twoColour = drawing.twoColour;
  const int hDouble = drawing.doubleWidth ? 1 : 0;
  const int vDouble = drawing.doubleHeight ? 1 : 0;
  const int x0 = drawing.x0;
  const int y0 = drawing.y0;

  display.setFillColour(twoColour ? kTwoColourPaper : spectrumColourIndex[0][drawing.border & 7]);
  display.fillRectangle(0, 0, display.maxX(), display.maxY());

  const int w = kCellExtent[hDouble];
  const int h = kCellExtent[vDouble];
  std::array<std::uint8_t, kColumns> ink{};
  for (int t = 0; t < kThirds; ++t) {
    for (int c = 0; c < kCharacterRows; ++c) {
      const int characterRow = kCharacterRows * t + c;
      for (int l = 0; l < kPixelLines; ++l) {
        const int r = 64 * t + 8 * c + l;
        const int y = y0 + r * (1 + vDouble);
        for (int col = 0; col < kColumns; ++col) {
          const int x = x0 + col * (w + 1);
          if (l == 0) {
            std::uint8_t attr = drawing.useAttributes
                                    ? attributes[static_cast<std::size_t>(characterRow * kColumns + col)]
                                    : drawing.fixedAttribute;
            CellColours colours = cellColours(attr, twoColour);
            display.setFillColour(colours.paper);
            display.fillRectangle(x, y, x + w, y + h);
            ink[static_cast<std::size_t>(col)] = colours.ink;
          }
          std::size_t offset = kThirdStride * static_cast<std::size_t>(t) +
                               kLineStride * static_cast<std::size_t>(l) +
                               kRowStride * static_cast<std::size_t>(c) + static_cast<std::size_t>(col);
          display.setColour(ink[static_cast<std::size_t>(col)]);
          display.setLinePattern(expandPattern(bitmap[offset], drawing.doubleWidth));
          for (int m = 0; m <= vDouble; ++m) display.horizontalLine(x, x + w, y + m);
        }
      }
    }
  }

  display.setLinePattern(kSolidLine);
  display.setColour(savedColour);
  display.setFillColour(savedFill);
}

}  // namespace zx::picview
