#include "picview/screen_renderer.h"

#include <gtest/gtest.h>

#include "common/memory_display.h"
#include "common/palette.h"
#include "screen_files.h"

namespace zx::picview {
namespace {

using test::SpectrumScreen;

constexpr int kX0 = 63, kY0 = 3;  // where the viewer puts the picture on 640x200

struct Screen640x200 {
  MemoryDisplay display;
  Screen640x200() { display.enterMode(DisplayMode::k640x200); }
  void draw(const SpectrumScreen& s, bool twoColour = false, bool useAttributes = true,
            std::uint8_t fixedAttribute = 7, std::uint8_t border = 0) {
    drawSpectrumScreen(display, ScreenBitmap(s.bitmap.data(), 6144),
                       ScreenAttributes(s.attributes.data(), 768),
                       {.twoColour = twoColour,
                        .useAttributes = useAttributes,
                        .fixedAttribute = fixedAttribute,
                        .x0 = kX0,
                        .y0 = kY0,
                        .doubleWidth = true,
                        .border = border});
  }
};

// The Spectrum's own addressing: picture pixel (px, py) is bit 7 - px % 8 of
// the byte at 2048 * third + 256 * pixel line + 32 * character row + px / 8.
bool spectrumPixelSet(const SpectrumScreen& s, int px, int py) {
  std::size_t offset = static_cast<std::size_t>(2048 * (py / 64) + 256 * (py % 8) + 32 * (py / 8 % 8) + px / 8);
  return (s.bitmap[offset] >> (7 - px % 8)) & 1;
}

TEST(ExpandPattern, doublesEachBitOrRepeatsTheByte) {
  struct Case {
    std::uint8_t byte, hDouble;
    std::uint16_t pattern;
  } cases[] = {
      {0x80, 1, 0xC000}, {0x01, 1, 0x0003}, {0xA5, 1, 0xCC33}, {0xFF, 1, 0xFFFF}, {0x00, 1, 0x0000},
      {0x80, 0, 0x8080}, {0x5A, 0, 0x5A5A}, {0xFF, 0, 0xFFFF}, {0x00, 0, 0x0000},
  };
  for (const Case& c : cases)
    EXPECT_EQ(expandPattern(c.byte, c.hDouble), c.pattern) << int(c.byte) << " hDouble " << int(c.hDouble);
}

TEST(DrawSpectrumScreen, firstByteLeftmostBitCoversTwoPixelsAtTheTopLeft) {
  SpectrumScreen s;
  s.bitmap[0] = 128;
  Screen640x200 screen;
  screen.draw(s);
  EXPECT_EQ(screen.display.pixel(63, 3), 0);  // ink 0 of attribute 0x38
  EXPECT_EQ(screen.display.pixel(64, 3), 0);
  for (int x = 65; x <= 78; ++x) EXPECT_EQ(screen.display.pixel(x, 3), 7) << x;
  EXPECT_EQ(screen.display.pixel(63, 4), 7);  // the next pixel line is empty
}

TEST(DrawSpectrumScreen, bitmapOffsetsFollowTheInterleavedRowOrder) {
  struct Case {
    std::size_t offset;
    int pictureRow;
  } cases[] = {{0, 0}, {32, 8}, {256, 1}, {2048, 64}, {2048 + 256 * 7 + 32 * 7, 127}, {6144 - 32, 191}};
  for (const Case& c : cases) {
    SpectrumScreen s;
    s.bitmap[c.offset] = 0x80;
    Screen640x200 screen;
    screen.draw(s);
    for (int row = 0; row < 192; ++row)
      EXPECT_EQ(screen.display.pixel(kX0, kY0 + row) == 0, row == c.pictureRow)
          << "offset " << c.offset << " row " << row;
  }
}

TEST(DrawSpectrumScreen, attributeGivesPaperAndInkFromTheColourTable) {
  struct Case {
    std::uint8_t attr, paper, ink;
  } cases[] = {
      {0x38, 7, 0},   // paper 7, ink 0
      {0x78, 15, 8},  // bright
      {0x41, 8, 9},   // bright, ink 1, paper 0
      {0xB8, 7, 0},   // the flash bit changes nothing
      {0x16, 4, 6},   // paper 2 red -> 4, ink 6 yellow -> 6
      {0x62, 10, 12}, // bright, paper 4 green -> 10, ink 2 red -> 12
  };
  for (const Case& c : cases) {
    SpectrumScreen s;
    s.attributes.assign(768, c.attr);
    s.bitmap[0] = 0x80;
    Screen640x200 screen;
    screen.draw(s);
    EXPECT_EQ(screen.display.pixel(63, 3), c.ink) << int(c.attr);
    EXPECT_EQ(screen.display.pixel(65, 3), c.paper) << int(c.attr);
    EXPECT_EQ(screen.display.pixel(574, 194), c.paper) << int(c.attr);
  }
}

TEST(DrawSpectrumScreen, twoColourDrawsBlackPaperAndBorderAndBrightWhiteInk) {
  for (std::uint8_t attr : {0x00, 0x38, 0x41, 0x7F, 0xFF}) {
    for (std::uint8_t border : {0, 2, 7}) {
      SpectrumScreen s = test::testPattern();
      s.attributes.assign(768, attr);
      Screen640x200 screen;
      screen.draw(s, true, true, 7, border);
      for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 640; ++x) {
          bool ink = x >= kX0 && x < kX0 + 512 && y >= kY0 && y < kY0 + 192 &&
                     spectrumPixelSet(s, (x - kX0) / 2, y - kY0);
          ASSERT_EQ(screen.display.pixel(x, y), ink ? 15 : 0) << x << "," << y;
        }
    }
  }
}

TEST(DrawSpectrumScreen, fixedAttributeReplacesTheAttributeArea) {
  SpectrumScreen s = test::testPattern();
  Screen640x200 screen;
  screen.draw(s, false, false, 7);
  for (int y = kY0; y < kY0 + 192; ++y)
    for (int x = kX0; x < kX0 + 512; ++x)
      ASSERT_EQ(screen.display.pixel(x, y), spectrumPixelSet(s, (x - kX0) / 2, y - kY0) ? 7 : 0);
}

TEST(DrawSpectrumScreen, borderFillsEverythingOutsideThePicture) {
  SpectrumScreen s;
  Screen640x200 screen;
  screen.draw(s, false, true, 7, 2);  // red border
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 640; ++x) {
      bool inside = x >= 63 && x <= 574 && y >= 3 && y <= 194;
      ASSERT_EQ(screen.display.pixel(x, y), inside ? 7 : 4) << x << "," << y;
    }
}

TEST(DrawSpectrumScreen, everyDoublingMatchesTheSpectrumLayout) {
  SpectrumScreen s = test::testPattern();
  for (std::size_t i = 0; i < s.bitmap.size(); ++i) s.bitmap[i] = static_cast<std::uint8_t>(i * 37 + i / 256);
  for (int hDouble = 0; hDouble <= 1; ++hDouble)
    for (int vDouble = 0; vDouble <= 1; ++vDouble) {
      FrameBuffer fb;
      fb.setResolution(600, 400);
      const int x0 = 20, y0 = 5, sx = 1 + hDouble, sy = 1 + vDouble;
      drawSpectrumScreen(fb, ScreenBitmap(s.bitmap.data(), 6144), ScreenAttributes(s.attributes.data(), 768),
                         {.x0 = static_cast<std::int16_t>(x0),
                          .y0 = static_cast<std::int16_t>(y0),
                          .doubleWidth = hDouble != 0,
                          .doubleHeight = vDouble != 0,
                          .border = 1});
      for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 600; ++x) {
          int px = (x - x0) / sx, py = (y - y0) / sy;
          std::uint8_t expected = 1;  // the blue border
          if (x >= x0 && y >= y0 && px < 256 && py < 192) {
            std::uint8_t attr = s.attributes[static_cast<std::size_t>(py / 8 * 32 + px / 8)];
            int bright = attr >> 6 & 1;
            expected = spectrumPixelSet(s, px, py) ? spectrumColourIndex[bright][attr & 7]
                                                   : spectrumColourIndex[bright][attr >> 3 & 7];
          }
          ASSERT_EQ(fb.pixel(x, y), expected) << "h" << hDouble << " v" << vDouble << " at " << x << "," << y;
        }
    }
}

TEST(DrawSpectrumScreen, restoresColourFillAndASolidLine) {
  SpectrumScreen s = test::testPattern();
  Screen640x200 screen;
  screen.display.setColour(5);
  screen.display.setFillColour(9);
  screen.display.setLinePattern(0x1234);
  screen.draw(s);
  EXPECT_EQ(screen.display.colour(), 5);
  EXPECT_EQ(screen.display.fillColour(), 9);
  EXPECT_EQ(screen.display.linePattern(), kSolidLine);
}

}  // namespace
}  // namespace zx::picview
