// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "basview/font.h"
#include "basview/text_window.h"
#include "common/colours.h"
#include "viewer_support.h"

namespace zx::basview {
namespace {

using test::cellsBlank;
using test::cellShows;
using test::ListingRam;
using test::textShows;

struct MarkerCase {
  std::uint8_t code;
  Glyph glyph;
};

TEST(BuiltinFont, markerGlyphsShowNumbersAndUdgLetters) {
  const MarkerCase cases[] = {
      {0, {0x00, 0x38, 0x4C, 0x54, 0x64, 0x38, 0x00, 0xFE}},
      {7, {0x00, 0x3C, 0x04, 0x08, 0x10, 0x10, 0x00, 0xFE}},
      {13, {0x00, 0x2C, 0x62, 0x24, 0x22, 0x2C, 0x00, 0xFE}},
      {16, {0x00, 0x26, 0x68, 0x2E, 0x2A, 0x2C, 0x00, 0xFE}},
      {31, {0x00, 0xC4, 0x2C, 0x44, 0x24, 0xC4, 0x00, 0xFE}},
      {144, {0x00, 0x18, 0x24, 0x24, 0x3C, 0x24, 0x00, 0xFE}},  // A
      {160, {0x00, 0x18, 0x24, 0x24, 0x2C, 0x1A, 0x00, 0xFE}},  // Q
      {163, {0x00, 0x7C, 0x10, 0x10, 0x10, 0x10, 0x00, 0xFE}},  // T
      {164, {0x00, 0x24, 0x24, 0x24, 0x24, 0x18, 0x00, 0xFE}},  // U
      {165, {}},
      {255, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(builtinGlyph(c.code), c.glyph) << int(c.code);
}

TEST(BuiltinFont, blockGraphicsFillTheirQuarters) {
  EXPECT_EQ(builtinGlyph(128), Glyph{});
  EXPECT_EQ(builtinGlyph(129), (Glyph{0x0F, 0x0F, 0x0F, 0x0F, 0, 0, 0, 0}));
  EXPECT_EQ(builtinGlyph(130), (Glyph{0xF0, 0xF0, 0xF0, 0xF0, 0, 0, 0, 0}));
  EXPECT_EQ(builtinGlyph(132), (Glyph{0, 0, 0, 0, 0x0F, 0x0F, 0x0F, 0x0F}));
  EXPECT_EQ(builtinGlyph(136), (Glyph{0, 0, 0, 0, 0xF0, 0xF0, 0xF0, 0xF0}));
  EXPECT_EQ(builtinGlyph(143), (Glyph{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST(BuiltinFont, codes32To127AreTheRomImagesCharacterSet) {
  std::ifstream rom(ZX_ROM_PATH, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(rom)), {});
  ASSERT_GE(bytes.size(), 16384u);
  for (int c = 32; c < 128; ++c)
    for (int r = 0; r < 8; ++r)
      ASSERT_EQ(builtinGlyph(static_cast<std::uint8_t>(c))[r],
                static_cast<std::uint8_t>(bytes[0x3D00 + (c - 32) * 8 + r]))
          << c;
  // Glyphs both the Sinclair ROM and its free replacement share.
  EXPECT_EQ(builtinGlyph(' '), Glyph{});
  EXPECT_EQ(builtinGlyph('0'), (Glyph{0x00, 0x3C, 0x46, 0x4A, 0x52, 0x62, 0x3C, 0x00}));
}

struct ColourCase {
  CellAttributes attributes;
  std::uint8_t ink, paper;
};

TEST(CellColours, followTheSpectrumIndexInverseAndMonochrome) {
  const ColourCase cases[] = {
      {{2, 7, 0, 0, 0, 0}, 4, 7},    // red on white
      {{2, 7, 1, 0, 0, 0}, 12, 15},  // bright
      {{2, 7, 0, 0, 1, 0}, 7, 4},    // inverse
      {{2, 7, 0, 1, 0, 0}, 4, 7},    // flash alone changes nothing here
      {{2, 5, 0, 0, 0, 1}, 15, 0},   // monochrome: bright white on black
      {{2, 5, 1, 0, 1, 1}, 0, 15},   // monochrome inverse: black on bright white
  };
  for (const auto& c : cases) {
    CellColours got = cellColours(c.attributes);
    EXPECT_EQ(got.ink, c.ink);
    EXPECT_EQ(got.paper, c.paper);
  }
}

TEST(Cursor, gotoCellCountsInsideTheWindowAndGoesHomeOutside) {
  TextWindow w(24, 3, 32, 10, {.feed = BottomFeed::stay});
  gotoCell(w, 2, 3);
  EXPECT_EQ(w.column, 25);
  EXPECT_EQ(w.row, 5);
  EXPECT_EQ(w.pixelX, 192);
  EXPECT_EQ(w.pixelY, 32);
  gotoCell(w, 33, 1);
  EXPECT_EQ(w.column, 24);
  EXPECT_EQ(w.row, 3);
}

TEST(Cursor, backspaceStaysAtTheTopLeftAndClimbsFromALowerRowsStart) {
  TextWindow w(24, 1, 32, 42, {.feed = BottomFeed::stay, .hookOn = true});
  cursorLeft(w);
  EXPECT_EQ(w.column, 24);
  EXPECT_EQ(w.row, 1);
  gotoCell(w, 1, 2);
  cursorLeft(w);
  EXPECT_EQ(w.column, 55);
  EXPECT_EQ(w.row, 1);
  EXPECT_EQ(w.pixelX, 54 * 8);
  EXPECT_EQ(w.pixelY, 0);
  cursorLeft(w);
  EXPECT_EQ(w.column, 54);
}

TEST(DrawText, aStatusTextIsCutAtTheRightEdge) {
  test::Viewer v;
  gotoCell(v.status, 78, 1);
  DrawResult r = drawText(v.screen, nullptr, "ABCDE", false, kStatusAttributes, v.status);
  EXPECT_TRUE(r.wrapped);
  EXPECT_TRUE(r.bottomFed);
  EXPECT_TRUE(textShows(v.display.frame(), 78, 43, "ABC", 15, 8));
  EXPECT_TRUE(cellsBlank(v.display.frame(), 1, 2, 43, 0));  // D and E are not drawn at the start
  EXPECT_EQ(v.status.column, 1);
}

TEST(DrawText, theSnapshotsCharsAndUdgReplaceTheBuiltInGlyphs) {
  ListingRam ram;
  ram.putWord(kSysChars, 63744);  // a set of its own from 64000 on
  for (int r = 0; r < 8; ++r) ram.put(63744 + 8 * 'A' + r, static_cast<std::uint8_t>(0x81 + r));
  ram.putWord(kSysUdg, 65368);
  for (int r = 0; r < 8; ++r) ram.put(65528 + r, static_cast<std::uint8_t>(0x11 * (r + 1)));
  ListingOptions options;
  options.snapshotUdgs = true;
  SpectrumRam spectrumRam(ram.data());
  Glyph scratch;
  EXPECT_EQ(*chooseGlyph(&spectrumRam, 'A', false, options, scratch),
            (Glyph{0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88}));
  EXPECT_EQ(*chooseGlyph(&spectrumRam, 164, false, options, scratch),
            (Glyph{0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88}));
  EXPECT_EQ(*chooseGlyph(nullptr, 'A', false, options, scratch), builtinGlyph('A'));
  EXPECT_EQ(chooseGlyph(&spectrumRam, 200, false, options, scratch), nullptr);

  ram.putWord(kSysUdg, 65528);  // the glyph of code 145 would begin at 65536
  EXPECT_EQ(*chooseGlyph(&spectrumRam, 145, false, options, scratch), Glyph{});
  options.snapshotUdgs = false;
  EXPECT_EQ(*chooseGlyph(&spectrumRam, 145, false, options, scratch), builtinGlyph(145));
}

TEST(DrawText, charsOutsideRamOrPastTheTopGivesTheBuiltInGlyph) {
  ListingRam ram;
  SpectrumRam spectrumRam(ram.data());
  ListingOptions options;
  Glyph scratch;
  for (std::uint16_t chars : {15360, 65280, 65528, 16384 - 256 - 1}) {
    ram.putWord(kSysChars, chars);
    // 'A' lands below the RAM, past 65528 or wraps round to the ROM.
    std::uint32_t a = (chars + 8u * 'A') & 0xFFFF;
    if (a >= kRamStart && a <= 65528) continue;
    EXPECT_EQ(*chooseGlyph(&spectrumRam, 'A', false, options, scratch), builtinGlyph('A')) << chars;
  }
}

TEST(DrawText, onlyAProgramSpaceWithOptionSGetsTheMark) {
  ListingRam ram;
  SpectrumRam spectrumRam(ram.data());
  ListingOptions options;
  options.markSpaces = true;
  Glyph scratch;
  EXPECT_EQ(*chooseGlyph(&spectrumRam, ' ', true, options, scratch), test::markedSpace());
  EXPECT_EQ(*chooseGlyph(&spectrumRam, ' ', false, options, scratch), Glyph{});
  EXPECT_EQ(*chooseGlyph(nullptr, ' ', true, options, scratch), Glyph{});
  options.markSpaces = false;
  EXPECT_EQ(*chooseGlyph(&spectrumRam, ' ', true, options, scratch), Glyph{});
}

// Row r of the window shows the letter 'A' + r - 1 in ink 1 on paper 2 + r % 5.
void fillRows(test::Viewer& v, TextWindow& w) {
  for (int r = 1; r <= w.height(); ++r) {
    gotoCell(w, 1, r);
    CellAttributes a{1, static_cast<std::uint8_t>(2 + r % 5), 0, static_cast<std::uint8_t>(r % 2 == 0), 0, 0};
    drawText(v.screen, nullptr, Text(static_cast<std::size_t>(w.width() - 1), static_cast<char>('A' + r - 1)),
             false, a, w);
  }
}

TEST(Scroll, everyRowMovesUpOneAndTheBottomRowTakesThePaper) {
  for (bool narrow : {false, true}) {
    test::Viewer v;
    TextWindow w(narrow ? 24 : 1, 1, narrow ? 32 : 80, 42, {.feed = BottomFeed::stay});
    fillRows(v, w);
    scrollUp(v.screen, w.left, w.top, w.width(), w.height(), CellAttributes{0, 3, 0, 0, 0, 0});
    for (int r = 1; r < 42; ++r) {
      std::uint8_t paper = spectrumColourIndex[0][2 + (r + 1) % 5];
      ASSERT_TRUE(cellShows(v.display.frame(), w.left, r, builtinGlyph(static_cast<std::uint8_t>('A' + r)), 1, paper))
          << narrow;
      ASSERT_TRUE(cellShows(v.display.frame(), w.right - 1, r, builtinGlyph(static_cast<std::uint8_t>('A' + r)), 1,
                            paper));
      EXPECT_EQ(v.screen.flash.at(w.left, r), (r + 1) % 2 == 0);
    }
    EXPECT_TRUE(cellsBlank(v.display.frame(), w.left, w.right, 42, 5));  // Spectrum magenta
    EXPECT_EQ(v.screen.flash.at(w.left, 42), 1);  // row 42 keeps its entry until text comes
    if (narrow) {
      EXPECT_TRUE(cellsBlank(v.display.frame(), 23, 23, 5, 0));
      EXPECT_TRUE(cellsBlank(v.display.frame(), 56, 56, 5, 0));
    }
  }
}

TEST(Scroll, aWindowOfOneRowOnlyClearsItsRow) {
  test::Viewer v;
  TextWindow w(5, 10, 20, 1, {.feed = BottomFeed::stay});
  TextWindow below(5, 11, 20, 1, {.feed = BottomFeed::stay});
  drawText(v.screen, nullptr, "HELLO", false, CellAttributes{7, 1, 0, 0, 0, 0}, w);
  drawText(v.screen, nullptr, "BELOW", false, CellAttributes{7, 1, 0, 0, 0, 0}, below);
  scrollUp(v.screen, 5, 10, 20, 1, CellAttributes{0, 2, 1, 0, 0, 0});
  EXPECT_TRUE(cellsBlank(v.display.frame(), 5, 24, 10, 12));
  EXPECT_TRUE(textShows(v.display.frame(), 5, 11, "BELOW", 7, 1));
  EXPECT_TRUE(cellsBlank(v.display.frame(), 4, 4, 10, 0));
  EXPECT_TRUE(cellsBlank(v.display.frame(), 25, 25, 10, 0));
}

TEST(FlashMap, aToggleInvertsMarkedCellsAndTwoGiveThePictureBack) {
  test::Viewer v;
  TextWindow w(1, 1, 80, 42, {.feed = BottomFeed::stay});
  drawText(v.screen, nullptr, "A", false, CellAttributes{7, 0, 0, 1, 0, 0}, w);
  drawText(v.screen, nullptr, "B", false, CellAttributes{7, 0, 0, 0, 0, 0}, w);
  std::vector<std::uint8_t> before = v.display.frame().pixels;
  EXPECT_EQ(v.screen.flash.toggle(v.display.frame()), 1);
  EXPECT_TRUE(cellShows(v.display.frame(), 1, 1, builtinGlyph('A'), 8, 15));  // black on bright white
  EXPECT_TRUE(cellShows(v.display.frame(), 2, 1, builtinGlyph('B'), 7, 0));
  EXPECT_EQ(v.screen.flash.toggle(v.display.frame()), 0);
  EXPECT_EQ(v.display.frame().pixels, before);
}

TEST(FlashMap, withOptionFNothingIsMarked) {
  ListingOptions options;
  options.flashing = false;
  test::Viewer v(options);
  TextWindow w(1, 1, 80, 42, {.feed = BottomFeed::stay});
  drawText(v.screen, nullptr, "A", false, CellAttributes{7, 0, 0, 1, 0, 0}, w);
  EXPECT_EQ(v.screen.flash.at(1, 1), 0);
  std::vector<std::uint8_t> before = v.display.frame().pixels;
  v.screen.flash.toggle(v.display.frame());
  EXPECT_EQ(v.display.frame().pixels, before);
}

TEST(FlashMap, cellsOutsideTheMapAreNotRecorded) {
  FlashMap map;
  map.mark(0, 1, 1);
  map.mark(81, 1, 1);
  map.mark(1, 61, 1);
  map.mark(80, 60, 1);
  EXPECT_EQ(map.at(80, 60), 1);
  EXPECT_EQ(map.at(81, 1), 0);
  map.clear();
  EXPECT_EQ(map.at(80, 60), 0);
}

TEST(FlashMap, rowsMoveUpInsideTheWindowAndTheMapOnly) {
  FlashMap map;
  map.mark(3, 2, 1);   // inside the window: moves to row 1
  map.mark(9, 2, 1);   // right of the window: stays
  map.mark(80, 60, 1); // the map's last row takes the zeros below the map
  map.moveRowsUp(1, 1, 8, 2);
  EXPECT_EQ(map.at(3, 1), 1);
  EXPECT_EQ(map.at(3, 2), 1);  // the window's last row is left to the caller
  EXPECT_EQ(map.at(9, 2), 1);
  EXPECT_EQ(map.at(9, 1), 0);
  map.moveRowsUp(75, 59, 10, 4);
  EXPECT_EQ(map.at(80, 59), 1);
  EXPECT_EQ(map.at(80, 60), 0);
}

}  // namespace
}  // namespace zx::basview
