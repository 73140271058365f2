// The Spectrum's colours on the 16-colour display, and saving the adapter's own.
#pragma once

#include <array>
#include <cstdint>

#include "common/display.h"

namespace zx {

// [bright][Spectrum colour] -> display colour number.
extern const std::uint8_t spectrumColourIndex[2][8];
// Spectrum colour + 8 * bright -> 6-bit intensities.
extern const Rgb spectrumRgb[16];
// Display colour number -> spectrumRgb index.
extern const std::uint8_t displayToSpectrum[16];

struct SavedPalette {
  std::array<std::uint8_t, 16> registers{};  // colour register shown by display colour d
  std::array<Rgb, 16> colours{};             // that register's colour as found
};

void savePalette(const FrameBuffer& display, SavedPalette& saved);
void setSpectrumPalette(FrameBuffer& display, const SavedPalette& saved);
void restorePalette(FrameBuffer& display, const SavedPalette& saved);

}  // namespace zx
