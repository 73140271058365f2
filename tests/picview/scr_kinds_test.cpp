// SPDX-License-Identifier: GPL-3.0-or-later
// Every .SCR kind read and shown: the colours each can show, cell by cell.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "common/colours.h"
#include "picview/displayed_screen.h"
#include "picview/viewer.h"
#include "screen/screen_image.h"
#include "snapshot/snapshot.h"

namespace zx::picview {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kPaletteBytes = 64;

IndexedImage shown(const Bytes& file) {
  auto snapshot = std::make_unique<Snapshot>();
  EXPECT_TRUE(readScr(file, *snapshot).ok) << file.size();
  return displayedPicture(*snapshot, {}, false);
}

// The palette entries as GGGRRRBB bytes that tell them apart: entry n is n * 4 + 3.
Bytes distinctPalette() {
  Bytes palette(kPaletteBytes);
  for (std::size_t n = 0; n < kPaletteBytes; ++n) palette[n] = static_cast<std::uint8_t>(n * 4 + 3);
  return palette;
}

TEST(ScrKinds, ulaPlusColoursTakeThreeBitsToEightAndBlueItsOr) {
  const struct {
    std::uint8_t entry;
    Rgb8 rgb;
  } cases[] = {{0x00, {0, 0, 0}},       {0xFF, {255, 255, 255}}, {0x1C, {255, 0, 0}},   {0xE0, {0, 255, 0}},
               {0x01, {0, 0, 0x6D}},    {0x02, {0, 0, 0xB6}},    {0x03, {0, 0, 0xFF}},  {0x20, {0, 0x24, 0}},
               {0x08, {0x49, 0, 0}},    {0x90, {0x92, 0x92, 0}}};
  for (const auto& c : cases) EXPECT_EQ(ulaPlusColour(c.entry), c.rgb) << int(c.entry);
}

TEST(ScrKinds, aUlaPlusScreenShowsEveryPaletteEntryByFlashAndBright) {
  // Cell n of the top row: set n / 8 (FLASH, BRIGHT), ink and paper n % 8;
  // its first pixel line half ink, half paper.
  Bytes file(kScreenBytes, 0);
  for (int n = 0; n < 32; ++n) {
    file[static_cast<std::size_t>(n)] = 0xF0;
    const int set = n / 8, colour = n % 8;
    file[kScreenBitmapBytes + static_cast<std::size_t>(n)] =
        static_cast<std::uint8_t>((set & 2 ? 0x80 : 0) | (set & 1 ? 0x40 : 0) | colour << 3 | colour);
  }
  const Bytes palette = distinctPalette();
  file.insert(file.end(), palette.begin(), palette.end());
  const IndexedImage image = shown(file);  // 6976 bytes
  ASSERT_EQ(image.palette.size(), 64u);
  for (int n = 0; n < 32; ++n) {
    const int set = n / 8, colour = n % 8;
    EXPECT_EQ(image.at(kBorderWidth + 8 * n, kBorderHeight), set * 16 + colour) << n;
    EXPECT_EQ(image.at(kBorderWidth + 8 * n + 4, kBorderHeight), set * 16 + 8 + colour) << n;
  }
  for (std::size_t entry = 0; entry < kPaletteBytes; ++entry)
    EXPECT_EQ(image.palette[entry], ulaPlusColour(palette[entry])) << entry;
  EXPECT_EQ(image.at(0, 0), 8);  // border 0: the first set's paper 0
}

TEST(ScrKinds, aHiColourScreenGivesEvery8x1CellItsOwnAttribute) {
  // Pixel lines 0 to 7 of the top cell row: line y, column c takes
  // attribute y * 32 + c, all 256; each byte half ink, half paper.
  Bytes file(2 * kScreenBitmapBytes, 0);
  for (int y = 0; y < 8; ++y)
    for (int c = 0; c < 32; ++c) {
      const std::size_t at = static_cast<std::size_t>(y * 256 + c);  // pixel line y of cell row 0
      file[at] = 0xF0;
      file[kScreenBitmapBytes + at] = static_cast<std::uint8_t>(y * 32 + c);
    }
  const IndexedImage image = shown(file);  // 12288 bytes
  ASSERT_EQ(image.width, kScreenImageWidth);
  for (int attr = 0; attr < 256; ++attr) {
    const int y = attr / 32, c = attr % 32, bright = (attr & 0x40) ? 1 : 0;
    EXPECT_EQ(image.at(kBorderWidth + 8 * c, kBorderHeight + y), spectrumColourIndex[bright][attr & 7]) << attr;
    EXPECT_EQ(image.at(kBorderWidth + 8 * c + 4, kBorderHeight + y), spectrumColourIndex[bright][(attr >> 3) & 7])
        << attr;
  }
}

TEST(ScrKinds, aHiResScreenInterleavesItsBitmapsInTheModeBytesColours) {
  for (std::uint8_t ink = 0; ink < 8; ++ink) {
    Bytes file(2 * kScreenBitmapBytes, 0);
    file[0] = 0x80;                       // first bitmap: pixel 0
    file[kScreenBitmapBytes] = 0x01;      // second bitmap: pixel 15
    file.push_back(static_cast<std::uint8_t>(0x06 | ink << 3));
    const IndexedImage image = shown(file);  // 12289 bytes
    ASSERT_EQ(image.width, kHiResImageWidth);
    const std::uint8_t inkIndex = spectrumColourIndex[1][ink], paperIndex = spectrumColourIndex[1][7 - ink];
    const int left = kHiResBorderWidth, top = kBorderHeight;
    EXPECT_EQ(image.at(left, top), inkIndex) << int(ink);
    EXPECT_EQ(image.at(left + 1, top), paperIndex) << int(ink);
    EXPECT_EQ(image.at(left + 15, top), inkIndex) << int(ink);
    EXPECT_EQ(image.at(left + 14, top), paperIndex) << int(ink);
    EXPECT_EQ(image.at(0, 0), paperIndex) << int(ink);  // the border is the paper
  }
}

TEST(ScrKinds, theWindowShowsAHiResPixelAsOneFramePixelAndTheStandardOneAsTwo) {
  Bytes hiRes(2 * kScreenBitmapBytes, 0);
  hiRes[0] = 0xA0;                   // pixels 0 and 2
  hiRes[kScreenBitmapBytes] = 0x01;  // pixel 15
  hiRes.push_back(0x06);             // black ink on white
  Bytes standard(kScreenBytes, 0);
  standard[0] = 0xA0;
  standard[kScreenBitmapBytes] = 0x07;  // white ink on black
  const struct {
    const char* name;
    Bytes file;
    std::vector<int> inkColumns;  // frame columns from the screen's left edge, of the first 16
    std::uint8_t ink;
  } cases[] = {{"hi-res", hiRes, {0, 2, 15}, spectrumColourIndex[1][0]},
               {"standard", standard, {0, 1, 4, 5}, spectrumColourIndex[0][7]}};
  for (const auto& c : cases) {
    IndexedImage frame = blankImage(640, 200, 0, {});
    placeOnFrame(shown(c.file), frame);
    for (int x = 0; x < 16; ++x) {
      const bool ink = std::find(c.inkColumns.begin(), c.inkColumns.end(), x) != c.inkColumns.end();
      EXPECT_EQ(frame.at(64 + x, 4) == c.ink, ink) << c.name << " " << x;
    }
  }
}

TEST(ScrKinds, theTimexKindsWithAPaletteBehindShowItsColours) {
  const Bytes palette = distinctPalette();
  Bytes hiColour(2 * kScreenBitmapBytes, 0);
  hiColour[0] = 0x80;
  hiColour[kScreenBitmapBytes] = 0xC2;  // FLASH, BRIGHT, ink 2: set 3
  Bytes hiRes(2 * kScreenBitmapBytes, 0);
  hiRes[0] = 0x80;
  hiRes.push_back(0x06 | 5 << 3);  // ink 5, paper 2, both bright: set 1
  const struct {
    const char* name;
    Bytes file;
    int x;
    std::uint8_t ink, border;
  } cases[] = {{"12352", hiColour, kBorderWidth, 3 * 16 + 2, 8},
               {"12353", hiRes, kHiResBorderWidth, 16 + 5, 16 + 8 + 2}};
  for (auto c : cases) {
    c.file.insert(c.file.end(), palette.begin(), palette.end());
    const IndexedImage image = shown(c.file);
    EXPECT_EQ(image.palette.size(), 64u) << c.name;
    EXPECT_EQ(image.at(c.x, kBorderHeight), c.ink) << c.name;
    EXPECT_EQ(image.at(0, 0), c.border) << c.name;
  }
}

TEST(ScrKinds, otherSizesKeepTheirRefusal) {
  for (std::size_t size : {6143u, 6975u, 6977u, 12287u, 12290u, 12351u, 12354u}) {
    auto snapshot = std::make_unique<Snapshot>();
    EXPECT_NE(readScr(Bytes(size, 0), *snapshot).reason.find("wrong size"), std::string::npos) << size;
  }
}

}  // namespace
}  // namespace zx::picview
