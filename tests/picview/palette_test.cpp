#include "common/palette.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "common/memory_display.h"

namespace zx {
namespace {

std::array<Rgb, 256> allColourRegisters(const FrameBuffer& fb) {
  std::array<Rgb, 256> registers;
  for (int n = 0; n < 256; ++n) registers[static_cast<std::size_t>(n)] = fb.colourRegister(n);
  return registers;
}

TEST(AdapterPalette, startsWithTheStandardSixteenColours) {
  MemoryDisplay display;
  display.enterMode(DisplayMode::k640x200);
  const Rgb standard[16] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                            {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                            {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                            {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
  for (int d = 0; d < 16; ++d) EXPECT_EQ(display.shownColour(d), standard[d]) << d;
}

TEST(SpectrumPalette, saveSetRestoreLeavesEveryColourRegisterAsItWas) {
  MemoryDisplay display;
  display.enterMode(DisplayMode::k640x200);
  display.setColourRegister(0x14, {1, 2, 3});  // not a start value, so restore must copy
  const auto before = allColourRegisters(display);
  std::array<std::uint8_t, 16> paletteBefore;
  for (int d = 0; d < 16; ++d) paletteBefore[static_cast<std::size_t>(d)] = display.paletteRegister(d);

  SavedPalette saved;
  savePalette(display, saved);
  for (int d = 0; d < 16; ++d) {
    EXPECT_EQ(saved.registers[static_cast<std::size_t>(d)], paletteBefore[static_cast<std::size_t>(d)]);
    EXPECT_EQ(saved.colours[static_cast<std::size_t>(d)], before[paletteBefore[static_cast<std::size_t>(d)]]);
  }
  setSpectrumPalette(display, saved);
  const auto during = allColourRegisters(display);
  for (int n = 0; n < 256; ++n) {
    bool selected = std::find(paletteBefore.begin(), paletteBefore.end(), n) != paletteBefore.end();
    if (!selected) {
      EXPECT_EQ(during[static_cast<std::size_t>(n)], before[static_cast<std::size_t>(n)]) << n;
    }
  }
  restorePalette(display, saved);
  EXPECT_EQ(allColourRegisters(display), before);
  for (int d = 0; d < 16; ++d) EXPECT_EQ(display.paletteRegister(d), paletteBefore[static_cast<std::size_t>(d)]);
}

TEST(SpectrumPalette, loadedColoursShowThroughTheUnchangedPaletteRegisters) {
  MemoryDisplay display;
  display.enterMode(DisplayMode::k640x200);
  SavedPalette saved;
  savePalette(display, saved);
  setSpectrumPalette(display, saved);
  EXPECT_EQ(display.shownColour(0), (Rgb{0, 0, 0}));
  EXPECT_EQ(display.shownColour(8), (Rgb{0, 0, 0}));
  EXPECT_EQ(display.shownColour(7), (Rgb{50, 50, 50}));
  EXPECT_EQ(display.shownColour(15), (Rgb{63, 63, 63}));
  EXPECT_EQ(display.shownColour(2), (Rgb{0, 53, 0}));   // the Spectrum's green
  EXPECT_EQ(display.shownColour(4), (Rgb{55, 0, 0}));   // its red
  EXPECT_EQ(display.shownColour(6), (Rgb{52, 52, 0}));  // its yellow
  for (int d = 0; d < 16; ++d) EXPECT_EQ(display.shownColour(d), spectrumRgb[displayToSpectrum[d]]) << d;
}

TEST(SpectrumPalette, tablesAreInversesAndBrightRedIsTwelve) {
  EXPECT_EQ(spectrumColourIndex[1][2], 12);
  EXPECT_EQ(displayToSpectrum[12], 10);
  EXPECT_EQ(spectrumRgb[10], (Rgb{60, 0, 0}));
  for (int bright = 0; bright < 2; ++bright)
    for (int colour = 0; colour < 8; ++colour)
      EXPECT_EQ(displayToSpectrum[spectrumColourIndex[bright][colour]], colour + 8 * bright);
}

}  // namespace
}  // namespace zx
