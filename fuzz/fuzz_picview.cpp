// SPDX-License-Identifier: GPL-3.0-or-later
// The screen renderer over a random screen and colour options, and the
// picture placed on the window's frame. The first three bytes: flags
// (two-colour, attributes, Spectrum colours, FLASH phase), fixed attribute,
// border; then the 6912 bytes of bitmap and attributes (missing bytes are 0).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "check.h"
#include "common/memory_display.h"
#include "picview/viewer.h"
#include "screen/screen_image.h"

namespace {

using namespace zx;

constexpr std::size_t kFixed = 3;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kFixed) return 0;
  const std::uint8_t flags = data[0];
  std::unique_ptr<std::uint8_t[]> screen(new std::uint8_t[kScreenBytes]());
  std::memcpy(screen.get(), data + kFixed, std::min(size - kFixed, kScreenBytes));
  const IndexedImage image = renderScreen(ScreenBytes(screen.get(), kScreenBytes),
                                          {.border = data[2],
                                           .twoColour = (flags & 1) != 0,
                                           .useAttributes = (flags & 2) != 0,
                                           .fixedAttribute = data[1],
                                           .spectrumColours = (flags & 4) != 0,
                                           .flashPhase = (flags & 8) != 0});

  ZX_FUZZ_EXPECT(image.width == kScreenImageWidth && image.height == kScreenImageHeight);
  ZX_FUZZ_EXPECT(image.pixels.size() == static_cast<std::size_t>(image.width * image.height));
  ZX_FUZZ_EXPECT(image.palette.size() == 16);
  for (std::uint8_t p : image.pixels) ZX_FUZZ_EXPECT(p < 16);
  // Outside the screen only the border colour.
  const std::uint8_t border = image.at(0, 0);
  for (int x = 0; x < image.width; ++x) ZX_FUZZ_EXPECT(image.at(x, kBorderHeight - 1) == border);
  for (int y = 0; y < image.height; ++y) ZX_FUZZ_EXPECT(image.at(kBorderWidth + kScreenWidth, y) == border);

  MemoryDisplay display;
  ZX_FUZZ_EXPECT(display.enterMode(flags & 0x10 ? DisplayMode::k640x200 : DisplayMode::k640x350));
  const int width = display.frame().width, height = display.frame().height;
  picview::placeOnFrame(image, display.frame());
  ZX_FUZZ_EXPECT(display.frame().width == width && display.frame().height == height);
  ZX_FUZZ_EXPECT(display.frame().pixels.size() == static_cast<std::size_t>(width * height));
  ZX_FUZZ_EXPECT(display.frame().at(0, 0) == border && display.frame().at(width - 1, height - 1) == border);
  return 0;
}
