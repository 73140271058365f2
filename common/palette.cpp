#include "common/palette.h"

namespace zx {

const std::uint8_t spectrumColourIndex[2][8] = {
    {0, 1, 4, 5, 2, 3, 6, 7},
    {8, 9, 12, 13, 10, 11, 14, 15},
};

const Rgb spectrumRgb[16] = {
    {0, 0, 0},   {0, 0, 40},  {55, 0, 0},  {57, 0, 45},  {0, 53, 0},  {0, 53, 53},
    {52, 52, 0}, {50, 50, 50}, {0, 0, 0},  {0, 0, 43},  {60, 0, 0},  {63, 0, 55},
    {0, 60, 0},  {0, 63, 63}, {63, 63, 0}, {63, 63, 63},
};

const std::uint8_t displayToSpectrum[16] = {0, 1, 4, 5, 2, 3, 6, 7, 8, 9, 12, 13, 10, 11, 14, 15};

void savePalette(const FrameBuffer& display, SavedPalette& saved) {
  for (int d = 0; d < 16; ++d) saved.registers[d] = display.paletteRegister(d);
  for (int d = 0; d < 16; ++d) saved.colours[d] = display.colourRegister(saved.registers[d]);
}

// Only the colour registers change; the palette registers keep their meaning.
void setSpectrumPalette(FrameBuffer& display, const SavedPalette& saved) {
  for (int d = 0; d < 16; ++d) display.setColourRegister(saved.registers[d], spectrumRgb[displayToSpectrum[d]]);
}

void restorePalette(FrameBuffer& display, const SavedPalette& saved) {
  for (int d = 0; d < 16; ++d) display.setColourRegister(saved.registers[d], saved.colours[d]);
}

}  // namespace zx
