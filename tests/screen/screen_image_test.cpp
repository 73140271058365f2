// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/screen_image.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/colours.h"

namespace zx {
namespace {

constexpr int kX0 = kBorderWidth, kY0 = kBorderHeight;  // the screen's top-left pixel in the image

struct Screen {
  std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(kScreenBytes, 0);
  Screen() { setAttributes(0x38); }  // black ink on white paper
  void setAttributes(std::uint8_t attr) {
    std::fill(bytes.begin() + kScreenBitmapBytes, bytes.end(), attr);
  }
  std::uint8_t& bitmap(std::size_t offset) { return bytes[offset]; }
  IndexedImage render(const ScreenColours& colours = {}) const {
    return renderScreen(ScreenBytes(bytes.data(), kScreenBytes), colours);
  }
};

// Every bitmap byte different, so a misplaced one shows.
Screen busyScreen() {
  Screen s;
  for (std::size_t i = 0; i < kScreenBitmapBytes; ++i) s.bitmap(i) = static_cast<std::uint8_t>(i * 37 + i / 256);
  for (std::size_t i = 0; i < kScreenAttributeBytes; ++i)
    s.bytes[kScreenBitmapBytes + i] = static_cast<std::uint8_t>(i * 11);
  return s;
}

// The Spectrum's own addressing: screen pixel (px, py) is bit 7 - px % 8 of
// the byte at 2048 * third + 256 * pixel line + 32 * character row + px / 8.
bool pixelSet(const Screen& s, int px, int py) {
  std::size_t offset = static_cast<std::size_t>(2048 * (py / 64) + 256 * (py % 8) + 32 * (py / 8 % 8) + px / 8);
  return (s.bytes[offset] >> (7 - px % 8)) & 1;
}

TEST(RenderScreen, theImageIsTheScreenInItsBorderAtTheSpectrumsOwnResolution) {
  Screen s;
  s.bitmap(0) = 0x80;
  IndexedImage image = s.render({.border = 2});
  ASSERT_EQ(image.width, 320);
  ASSERT_EQ(image.height, 240);
  ASSERT_EQ(image.pixels.size(), 320u * 240u);
  EXPECT_EQ(image.palette, spectrumPalette());
  EXPECT_EQ(image.at(kX0, kY0), 0);      // ink 0 of attribute 0x38
  EXPECT_EQ(image.at(kX0 + 1, kY0), 7);  // paper 7
  EXPECT_EQ(image.at(kX0, kY0 + 1), 7);  // the next pixel line is empty
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) {
      bool inside = x >= kX0 && x < kX0 + 256 && y >= kY0 && y < kY0 + 192;
      if (!inside) {
        ASSERT_EQ(image.at(x, y), 4) << x << "," << y;  // red border, display colour 4
      }
    }
}

TEST(RenderScreen, bitmapOffsetsFollowTheInterleavedRowOrder) {
  struct Case {
    std::size_t offset;
    int screenRow;
  } cases[] = {{0, 0}, {32, 8}, {256, 1}, {2048, 64}, {2048 + 256 * 7 + 32 * 7, 127}, {6144 - 32, 191}};
  for (const Case& c : cases) {
    Screen s;
    s.bitmap(c.offset) = 0x80;
    IndexedImage image = s.render();
    for (int row = 0; row < 192; ++row)
      EXPECT_EQ(image.at(kX0, kY0 + row) == 0, row == c.screenRow) << "offset " << c.offset << " row " << row;
  }
}

TEST(RenderScreen, anAttributeGivesPaperAndInkAsDisplayColoursAndFlashSwapsThemInItsSecondPhase) {
  struct Case {
    std::uint8_t attr;
    bool flashPhase;
    std::uint8_t paper, ink;
  } cases[] = {
      {0x38, false, 7, 0},    // paper 7, ink 0
      {0x78, false, 15, 8},   // bright
      {0x41, false, 8, 9},    // bright, ink 1, paper 0
      {0x16, false, 4, 6},    // paper 2 red -> 4, ink 6 yellow -> 6
      {0x62, false, 10, 12},  // bright, paper 4 green -> 10, ink 2 red -> 12
      {0xB8, false, 7, 0},    // FLASH in the first phase: as it is
      {0xB8, true, 0, 7},     // in the second: ink and paper exchanged
      {0x38, true, 7, 0},     // no FLASH: the phase changes nothing
  };
  for (const Case& c : cases) {
    Screen s;
    s.setAttributes(c.attr);
    s.bitmap(0) = 0x80;
    IndexedImage image = s.render({.flashPhase = c.flashPhase});
    EXPECT_EQ(image.at(kX0, kY0), c.ink) << int(c.attr) << " " << c.flashPhase;
    EXPECT_EQ(image.at(kX0 + 1, kY0), c.paper) << int(c.attr) << " " << c.flashPhase;
    EXPECT_EQ(image.at(kX0 + 255, kY0 + 191), c.paper) << int(c.attr) << " " << c.flashPhase;
  }
}

TEST(RenderScreen, everyPixelTakesItsCellsColours) {
  const Screen s = busyScreen();
  IndexedImage image = s.render({.border = 1});
  for (int py = 0; py < 192; ++py)
    for (int px = 0; px < 256; ++px) {
      std::uint8_t attr = s.bytes[kScreenBitmapBytes + static_cast<std::size_t>(py / 8 * 32 + px / 8)];
      int bright = attr >> 6 & 1;
      std::uint8_t expected = pixelSet(s, px, py) ? spectrumColourIndex[bright][attr & 7]
                                                  : spectrumColourIndex[bright][attr >> 3 & 7];
      ASSERT_EQ(image.at(kX0 + px, kY0 + py), expected) << px << "," << py;
    }
}

TEST(RenderScreen, theColourOptionsChangeInkPaperBorderAndPalette) {
  const Screen s = busyScreen();
  struct Case {
    const char* label;
    ScreenColours colours;
    std::uint8_t ink, paper, border;  // 99: the attribute's own
  } cases[] = {
      {"two colours", {.border = 5, .twoColour = true, .flashPhase = true}, 15, 0, 0},
      {"a fixed attribute", {.border = 5, .useAttributes = false, .fixedAttribute = 0x0E}, 6, 1, 3},
      {"standard colours", {.border = 5, .spectrumColours = false}, 99, 99, 3},
  };
  for (const Case& c : cases) {
    IndexedImage image = s.render(c.colours);
    EXPECT_EQ(image.palette, c.colours.spectrumColours ? spectrumPalette() : standardPalette()) << c.label;
    EXPECT_EQ(image.at(0, 0), c.border) << c.label;
    EXPECT_EQ(image.at(319, 239), c.border) << c.label;
    for (int py = 0; py < 192; ++py)
      for (int px = 0; px < 256; ++px) {
        std::uint8_t attr = s.bytes[kScreenBitmapBytes + static_cast<std::size_t>(py / 8 * 32 + px / 8)];
        int bright = attr >> 6 & 1;
        const bool set = pixelSet(s, px, py);
        std::uint8_t expected = set ? (c.ink == 99 ? spectrumColourIndex[bright][attr & 7] : c.ink)
                                    : (c.paper == 99 ? spectrumColourIndex[bright][attr >> 3 & 7] : c.paper);
        ASSERT_EQ(image.at(kX0 + px, kY0 + py), expected) << c.label << " " << px << "," << py;
      }
  }
}

TEST(Colours, theSpectrumsAndTheStandardColoursByDisplayNumber) {
  struct Case {
    int display;
    DacColour spectrum, standard;
  } cases[] = {
      {0, {0, 0, 0}, {0, 0, 0}},          {2, {0, 53, 0}, {0, 42, 0}},  // green
      {4, {55, 0, 0}, {42, 0, 0}},        // red
      {6, {52, 52, 0}, {42, 21, 0}},      // yellow; brown in the standard set
      {7, {50, 50, 50}, {42, 42, 42}},    {8, {0, 0, 0}, {21, 21, 21}},  // bright black is black
      {12, {60, 0, 0}, {63, 21, 21}},     {15, {63, 63, 63}, {63, 63, 63}},
  };
  const std::vector<Rgb8> spectrum = spectrumPalette(), standard = standardPalette();
  ASSERT_EQ(spectrum.size(), 16u);
  ASSERT_EQ(standard.size(), 16u);
  for (const Case& c : cases) {
    EXPECT_EQ(spectrum[static_cast<std::size_t>(c.display)], eightBit(c.spectrum)) << c.display;
    EXPECT_EQ(standard[static_cast<std::size_t>(c.display)], eightBit(c.standard)) << c.display;
  }
  EXPECT_EQ(eightBit(DacColour{63, 40, 1}), (Rgb8{255, 162, 4}));
}

}  // namespace
}  // namespace zx
