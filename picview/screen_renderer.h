// Draws a Spectrum screen (bitmap and attributes) on the 16-colour display.
#pragma once

#include <cstdint>
#include <span>

#include "common/display.h"
#include "snapshot/snapshot.h"

namespace zx {

using ScreenBitmap = std::span<const std::uint8_t, kScreenBitmapSize>;
using ScreenAttributes = std::span<const std::uint8_t, kAttributeSize>;

// The 16-bit line pattern of one bitmap byte; with hDouble every bit is doubled,
// bit 7 (the leftmost pixel) landing on bits 15 and 14.
std::uint16_t expandPattern(std::uint8_t screenByte, std::uint8_t hDouble);

// Fills the whole screen with the border and draws the picture with its
// top-left pixel at (x0, y0); each Spectrum pixel is (1 + hDouble) by
// (1 + vDouble) screen pixels. Colour, fill colour and a solid line pattern
// are in force again afterwards.
void drawSpectrumScreen(FrameBuffer& display, ScreenBitmap bitmap, ScreenAttributes attributes,
                        bool twoColour, bool useAttributes, std::uint8_t fixedAttribute,
                        std::int16_t x0, std::int16_t y0, std::uint8_t hDouble,
                        std::uint8_t vDouble, std::uint8_t border);

}  // namespace zx
