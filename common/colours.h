// SPDX-License-Identifier: GPL-3.0-or-later
// What decides a colour: the Spectrum's 16 and the standard 16 of the PC's
// display, both by the display's colour numbers, as 6-bit DAC levels.
#pragma once

#include <cstdint>
#include <vector>

#include "common/indexed_image.h"

namespace zx {

// A colour on the DAC's scale, 0 to 63 a channel.
struct DacColour {
  std::uint8_t red;
  std::uint8_t green;
  std::uint8_t blue;
  friend bool operator==(const DacColour&, const DacColour&) = default;
};

// A 6-bit level as the DAC puts it out on 8 bits.
constexpr std::uint8_t eightBitLevel(std::uint8_t level) {
  return static_cast<std::uint8_t>((level & 63) << 2 | (level & 63) >> 4);
}
constexpr Rgb8 eightBit(DacColour c) { return {eightBitLevel(c.red), eightBitLevel(c.green), eightBitLevel(c.blue)}; }

// Display colour numbers take the PC's order (1 blue, 2 green, 4 red; 8 to 15
// bright), not the Spectrum's (1 blue, 2 red, 4 green).
// [bright][Spectrum colour] -> display colour number.
extern const std::uint8_t spectrumColourIndex[2][8];
// Spectrum colour + 8 * bright -> its DAC levels.
extern const DacColour spectrumDac[16];
// Display colour number -> the standard colour it shows without the Spectrum's.
extern const DacColour standardDac[16];

// The 16 display colours at 8 bits, with the Spectrum's colours or the standard ones.
std::vector<Rgb8> spectrumPalette();
std::vector<Rgb8> standardPalette();

}  // namespace zx
