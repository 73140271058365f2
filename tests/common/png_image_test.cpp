// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/png_image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "support/png_read.h"

namespace zx {
namespace {

// Fixed places of a PNG file: the signature (8), IHDR's length and name (8),
// width and height (8), then its bit depth; PLTE's length follows IHDR's 13
// bytes and CRC.
constexpr std::size_t kBitDepthAt = 24;
constexpr std::size_t kPaletteLengthAt = 33;

std::vector<Rgb8> colours(int count) {
  std::vector<Rgb8> palette;
  for (int c = 0; c < count; ++c)
    palette.push_back({static_cast<std::uint8_t>(c * 3), static_cast<std::uint8_t>(255 - c), static_cast<std::uint8_t>(c)});
  return palette;
}

std::uint32_t packed(Rgb8 c) { return std::uint32_t{c.red} << 16 | std::uint32_t{c.green} << 8 | c.blue; }

std::uint32_t bigEndian(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 | std::uint32_t{bytes[at + 2]} << 8 |
         bytes[at + 3];
}

struct DepthCase {
  const char* label;
  int paletteSize;
  std::vector<std::uint8_t> indices;  // the pixels use these, in turn
  int depth;
  std::uint32_t paletteEntries;
};

TEST(EncodePng, theDepthIsTheFewestBitsTheColoursUsedNeedAndThePaletteHoldsThemOnly) {
  const DepthCase cases[] = {
      {"one colour of 16", 16, {7}, 1, 1},
      {"ink and paper of 16", 16, {0, 7}, 1, 2},
      {"ink and paper in no pattern, eight a byte and across bytes", 16, {7, 7, 0, 7, 0, 0, 0, 7, 7, 0, 0}, 1, 2},
      {"four of 16", 16, {3, 15, 8, 0}, 2, 4},
      {"five of 16: the palette as it is", 16, {0, 1, 2, 3, 15}, 4, 16},
      {"two of 64", 64, {63, 40}, 1, 2},
      {"seventeen of 64", 64, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 63}, 8, 64},
      {"two of two", 2, {1, 0}, 1, 2},
  };
  for (const DepthCase& c : cases) {
    // 13 x 3: rows that end inside a byte at every depth.
    IndexedImage image = blankImage(13, 3, c.indices[0], colours(c.paletteSize));
    for (std::size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = c.indices[i % c.indices.size()];
    std::vector<std::uint8_t> png;
    ASSERT_TRUE(encodePng(image, 1, png)) << c.label;
    EXPECT_EQ(png[kBitDepthAt], c.depth) << c.label;
    EXPECT_EQ(bigEndian(png, kPaletteLengthAt), 3 * c.paletteEntries) << c.label;
    test::DecodedPng decoded = test::decodePng(png);
    ASSERT_TRUE(decoded.ok) << c.label << decoded.error;
    ASSERT_EQ(decoded.width, 13);
    ASSERT_EQ(decoded.height, 3);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 13; ++x)
        ASSERT_EQ(decoded.at(x, y), packed(image.palette[image.at(x, y)])) << c.label << " " << x << "," << y;
  }
}

TEST(EncodePng, aScaledImageMakesEveryPixelASquare) {
  IndexedImage image = blankImage(3, 2, 0, colours(16));
  image.pixels = {1, 2, 3, 4, 5, 6};
  for (int scale : {1, 2, 3, 8}) {
    std::vector<std::uint8_t> png;
    ASSERT_TRUE(encodePng(image, scale, png)) << scale;
    test::DecodedPng decoded = test::decodePng(png);
    ASSERT_TRUE(decoded.ok) << decoded.error;
    ASSERT_EQ(decoded.width, 3 * scale);
    ASSERT_EQ(decoded.height, 2 * scale);
    for (int y = 0; y < decoded.height; ++y)
      for (int x = 0; x < decoded.width; ++x)
        ASSERT_EQ(decoded.at(x, y), packed(image.palette[image.at(x / scale, y / scale)])) << scale;
  }
}

TEST(EncodePng, aMalformedImageMakesNoFile) {
  IndexedImage beyondPalette = blankImage(4, 4, 0, colours(4));
  beyondPalette.pixels[15] = 4;
  IndexedImage shortPixels = blankImage(4, 4, 0, colours(4));
  shortPixels.pixels.pop_back();
  IndexedImage noPalette = blankImage(4, 4, 0, {});
  IndexedImage noPixels = blankImage(0, 4, 0, colours(4));
  const std::pair<const char*, const IndexedImage*> cases[] = {
      {"a pixel beyond the palette", &beyondPalette},
      {"fewer pixels than the size", &shortPixels},
      {"no palette", &noPalette},
      {"no pixels", &noPixels},
  };
  for (const auto& [label, image] : cases) {
    std::vector<std::uint8_t> png{1, 2, 3};
    EXPECT_FALSE(encodePng(*image, 1, png)) << label;
    EXPECT_TRUE(png.empty()) << label;
  }
  std::vector<std::uint8_t> png;
  EXPECT_FALSE(encodePng(blankImage(4, 4, 0, colours(4)), 0, png));
}

}  // namespace
}  // namespace zx
