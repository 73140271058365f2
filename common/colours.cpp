// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/colours.h"

namespace zx {

const std::uint8_t spectrumColourIndex[2][8] = {
    {0, 1, 4, 5, 2, 3, 6, 7},
    {8, 9, 12, 13, 10, 11, 14, 15},
};

const DacColour spectrumDac[16] = {
    {0, 0, 0},   {0, 0, 40},  {55, 0, 0},  {57, 0, 45},  {0, 53, 0},  {0, 53, 53},
    {52, 52, 0}, {50, 50, 50}, {0, 0, 0},  {0, 0, 43},  {60, 0, 0},  {63, 0, 55},
    {0, 60, 0},  {0, 63, 63}, {63, 63, 0}, {63, 63, 63},
};

// Colour 6 is brown, not dark yellow; 8 to 15 add a third of full intensity.
const DacColour standardDac[16] = {
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},   {42, 0, 0},   {42, 0, 42},
    {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63},  {21, 63, 21}, {21, 63, 63},
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
};

std::vector<Rgb8> spectrumPalette() {
  std::vector<Rgb8> palette(16);
  for (int bright = 0; bright < 2; ++bright)
    for (int colour = 0; colour < 8; ++colour)
      palette[spectrumColourIndex[bright][colour]] = eightBit(spectrumDac[8 * bright + colour]);
  return palette;
}

std::vector<Rgb8> standardPalette() {
  std::vector<Rgb8> palette;
  for (const DacColour& c : standardDac) palette.push_back(eightBit(c));
  return palette;
}

}  // namespace zx
