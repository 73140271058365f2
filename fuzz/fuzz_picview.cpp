// PICVIEW's drawSpectrumScreen over a random screen and attributes. The first
// eight bytes: flags (two-colour, attributes, double width, double height,
// 640x200), fixed attribute, border, x0 and y0 words, a spare byte; then the
// 6912 bytes of bitmap and attributes (missing bytes are 0).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>

#include "check.h"
#include "common/memory_display.h"
#include "picview/screen_renderer.h"

namespace {

using namespace zx;
using namespace zx::picview;

constexpr std::size_t kFixed = 8;
constexpr int kPictureWidth = 256;
constexpr int kPictureHeight = 192;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kFixed) return 0;
  const std::uint8_t flags = data[0];
  const std::uint8_t fixedAttribute = data[1];
  const std::uint8_t border = data[2];
  // Mostly near the centre; bit 5 takes any position, also off the screen.
  auto position = [&](std::size_t at, int span) {
    auto raw = static_cast<std::int16_t>(data[at] | data[at + 1] << 8);
    return flags & 0x20 ? raw : static_cast<std::int16_t>(raw % span);
  };
  const std::size_t screenSize = kScreenBitmapSize + kAttributeSize;
  std::unique_ptr<std::uint8_t[]> screen(new std::uint8_t[screenSize]());
  std::memcpy(screen.get(), data + kFixed, std::min(size - kFixed, screenSize));

  MemoryDisplay display;
  ZX_FUZZ_EXPECT(display.enterMode(flags & 0x10 ? DisplayMode::k640x200 : DisplayMode::k640x350));
  display.setColour(static_cast<std::uint8_t>(data[7] & 15));
  display.setFillColour(static_cast<std::uint8_t>(data[7] >> 4));
  const std::uint8_t colour = display.colour(), fill = display.fillColour();
  const std::size_t pixelCount = display.pixels().size();
  const bool hDouble = (flags & 4) != 0;
  const bool vDouble = (flags & 8) != 0;
  const std::int16_t x0 = position(3, display.maxX() + 1);
  const std::int16_t y0 = position(5, display.maxY() + 1);
  drawSpectrumScreen(display, ScreenBitmap(screen.get(), kScreenBitmapSize),
                     ScreenAttributes(screen.get() + kScreenBitmapSize, kAttributeSize),
                     {.twoColour = (flags & 1) != 0,
                      .useAttributes = (flags & 2) != 0,
                      .fixedAttribute = fixedAttribute,
                      .x0 = x0,
                      .y0 = y0,
                      .doubleWidth = hDouble,
                      .doubleHeight = vDouble,
                      .border = border});

  ZX_FUZZ_EXPECT(display.pixels().size() == pixelCount);
  ZX_FUZZ_EXPECT(display.colour() == colour && display.fillColour() == fill);
  ZX_FUZZ_EXPECT(display.linePattern() == kSolidLine);
  // Outside the picture only the border colour: it is the same at all four corners
  // beyond the picture's extent.
  const int right = x0 + kPictureWidth * (1 + hDouble) + kPictureWidth / 8;
  const int bottom = y0 + kPictureHeight * (1 + vDouble) + kPictureHeight / 8;
  std::uint8_t borderColour = 0;
  bool seen = false;
  for (int y : {0, display.maxY()})
    for (int x : {0, display.maxX()}) {
      if (x >= x0 && x <= right && y >= y0 && y <= bottom) continue;
      const std::uint8_t c = display.pixel(x, y);
      ZX_FUZZ_EXPECT(c < 16);
      if (seen) ZX_FUZZ_EXPECT(c == borderColour);
      borderColour = c;
      seen = true;
    }
  return 0;
}
