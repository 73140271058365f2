// Draws a Spectrum screen (bitmap and attributes) on the 16-colour display.
#pragma once

#include <cstdint>
#include <span>

#include "common/display.h"
#include "snapshot/snapshot.h"

namespace zx::picview {

using ScreenBitmap = std::span<const std::uint8_t, kScreenBitmapSize>;
using ScreenAttributes = std::span<const std::uint8_t, kAttributeSize>;

// The 16-bit line pattern of one bitmap byte; doubled, every bit is doubled,
// bit 7 (the leftmost pixel) landing on bits 15 and 14.
std::uint16_t expandPattern(std::uint8_t screenByte, bool doubleWidth);

// How a screen is drawn.
struct ScreenDrawing {
  bool twoColour = false;           // paper and border black, ink bright white
  bool useAttributes = true;        // else every cell takes fixedAttribute
  std::uint8_t fixedAttribute = 7;  // white ink on black paper
  std::int16_t x0 = 0;              // the picture's top-left pixel
  std::int16_t y0 = 0;
  bool doubleWidth = false;         // a Spectrum pixel two screen pixels wide
  bool doubleHeight = false;        // and two high
  std::uint8_t border = 0;          // Spectrum colour 0 to 7
};

// Fills the whole screen with the border and draws the picture with its
// top-left pixel at (x0, y0). Colour, fill colour and a solid line pattern are
// in force again afterwards.
void drawSpectrumScreen(FrameBuffer& display, ScreenBitmap bitmap, ScreenAttributes attributes,
                        const ScreenDrawing& drawing);

}  // namespace zx::picview
