// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "basview/program_drawing.h"
#include "snapshot/basic_keywords.h"
#include "viewer_support.h"

namespace zx::basview {
namespace {

using test::bytesOf;
using test::cellsBlank;
using test::cellShows;
using test::numberLiteral;
using test::ListingRam;
using test::textShows;
using test::Viewer;

constexpr std::uint8_t kPrint = 245;
constexpr std::uint16_t kSysFlags = 23611;
constexpr std::uint8_t kRem = 234;
constexpr std::uint8_t kThen = 203;
constexpr std::uint8_t kIf = 250;
// ATTR_P 56: black ink (display 0) on white paper (display 7).
constexpr std::uint8_t kBlack = 0;
constexpr std::uint8_t kWhite = 7;
constexpr std::uint8_t kRed = 4;

// Runs the listing; every wait is answered with S and the picture kept.
Viewer& list(Viewer& v, const ListingRam& ram, std::size_t waitsToAnswer = 2) {
  v.display.answers.assign(waitsToAnswer, {'S'});
  v.show(ram);
  return v;
}

// The first picture of a listing in the 32-column band of option R (columns 24 to 55).
IndexedImage firstNarrowPage(const ListingRam& ram) {
  ListingOptions options;
  options.narrowListing = true;
  Viewer v(options);
  list(v, ram);
  return v.display.shots[0];
}

TEST(Walker, onePrintLineThenABlankWindowThePromptAndTheClosingMessage) {
  ListingRam ram;
  ram.addLine(10, {kPrint, '"', 'A', '"'});
  Viewer v;
  list(v, ram);
  ASSERT_EQ(v.display.shots.size(), 2u);
  const IndexedImage& atPrompt = v.display.shots[0];
  EXPECT_TRUE(textShows(atPrompt, 1, 1, "  10 PRINT \"A\"", kBlack, kWhite));
  EXPECT_TRUE(cellsBlank(atPrompt, 15, 80, 1, kWhite));
  for (int row = 2; row <= 42; ++row) ASSERT_TRUE(cellsBlank(atPrompt, 1, 80, row, kWhite)) << row;
  EXPECT_TRUE(textShows(atPrompt, 1, 43, "(S)croll (N)ew page (Q)uit", 15, 8));
  const IndexedImage& atEnd = v.display.shots[1];
  EXPECT_TRUE(textShows(atEnd, 1, 43, "Ready. Press any key to exit...", 15, 8));
  EXPECT_TRUE(cellsBlank(atEnd, 32, 80, 43, 0));
  EXPECT_EQ(v.display.waits, 2);
}

TEST(Walker, lineNumbersAreRightAlignedInFourColumnsOrTakeFive) {
  ListingRam ram;
  for (std::uint16_t n : {5, 999, 1000, 9999, 10000}) ram.addLine(n, {kRem, 'x'});
  Viewer v;
  list(v, ram);
  const IndexedImage& fb = v.display.shots[0];
  EXPECT_TRUE(textShows(fb, 1, 1, "   5 REM x", kBlack, kWhite));
  EXPECT_TRUE(textShows(fb, 1, 2, " 999 REM x", kBlack, kWhite));
  EXPECT_TRUE(textShows(fb, 1, 3, "1000 REM x", kBlack, kWhite));
  EXPECT_TRUE(textShows(fb, 1, 4, "9999 REM x", kBlack, kWhite));
  EXPECT_TRUE(textShows(fb, 1, 5, "10000 REM x", kBlack, kWhite));
  EXPECT_TRUE(cellsBlank(fb, 12, 80, 5, kWhite));
}

TEST(Walker, theHiddenNumberFormIsSkippedAndKeywordsGetTheirSpaces) {
  ListingRam ram;
  std::vector<std::uint8_t> line = {kPrint};
  auto five = numberLiteral("5");
  line.insert(line.end(), five.begin(), five.end());
  ram.addLine(10, line);
  ram.addLine(20, {kIf, 'a', kThen, kPrint, 'a'});
  Viewer v;
  list(v, ram);
  EXPECT_TRUE(textShows(v.display.shots[0], 1, 1, "  10 PRINT 5", kBlack, kWhite));
  EXPECT_TRUE(cellsBlank(v.display.shots[0], 13, 80, 1, kWhite));
  EXPECT_TRUE(textShows(v.display.shots[0], 1, 2, "  20 IF a THEN PRINT a", kBlack, kWhite));
}

TEST(Walker, inkInsideALineColoursTheRestAndTheFollowingLinesButNotTheBlanks) {
  ListingRam ram;
  ram.addLine(10, bytesOf("A\x10\x02" "B"));
  ram.addLine(20, "C");
  Viewer v;
  list(v, ram);
  const IndexedImage& fb = v.display.shots[0];
  EXPECT_TRUE(textShows(fb, 1, 1, "  10A", kBlack, kWhite));
  EXPECT_TRUE(textShows(fb, 6, 1, "B", kRed, kWhite));
  EXPECT_TRUE(cellsBlank(fb, 7, 80, 1, kWhite));
  EXPECT_TRUE(textShows(fb, 1, 2, "  20C", kRed, kWhite));
}

struct CodeCase {
  const char* name;
  std::string_view text;      // the line's text
  bool interpretColours;
  bool interpretMovement;
  std::vector<std::uint8_t> cells;  // glyph codes from column 5 on
  std::uint8_t ink, paper;
};

TEST(Walker, colourAndMovementCodesAreObeyedOrShown) {
  const CodeCase cases[] = {
      {"C given: INK 2 shows its two markers", "A\x10\x02" "B", false, true, {'A', 16, 2, 'B'}, 7, 0},
      {"INK 9: the marker, then 9 skipped", "A\x10\x09" "B", true, true, {'A', 16, 'B'}, kBlack, kWhite},
      {"INK 9 with M given: both markers", "A\x10\x09" "B", true, false, {'A', 16, 9, 'B'}, kBlack, kWhite},
      {"INK 8: the marker, then a backspace", "A\x10\x08" "B", true, true, {'A', 'B', ' '}, kBlack, kWhite},
      {"PAPER 8, FLASH 2, BRIGHT 2, INVERSE 2", "\x11\x08\x12\x02\x13\x02\x14\x02", true, false,
       {17, 8, 18, 2, 19, 2, 20, 2}, kBlack, kWhite},
      {"code 13 and 7 inside a line", "\x0D\x07", true, true, {13, 7}, kBlack, kWhite},
      {"OVER, AT and TAB show their parameters", "\x15\x01\x16\x02", true, true, {21, 1, 22, 2}, kBlack,
       kWhite},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ListingRam ram;
    ram.addLine(10, bytesOf(c.text));
    ListingOptions options;
    options.interpretColours = c.interpretColours;
    options.interpretMovement = c.interpretMovement;
    Viewer v(options);
    list(v, ram);
    const IndexedImage& fb = v.display.shots[0];
    EXPECT_TRUE(textShows(fb, 1, 1, "  10", c.ink, c.paper));
    for (std::size_t i = 0; i < c.cells.size(); ++i)
      EXPECT_TRUE(cellShows(fb, 5 + static_cast<int>(i), 1, builtinGlyph(c.cells[i]), c.ink, c.paper));
    EXPECT_TRUE(cellsBlank(fb, 5 + static_cast<int>(c.cells.size()), 80, 1, c.paper));
  }
}

TEST(Walker, aBackspaceAtTheStartOfALowerRowClimbsToTheRowAbove) {
  ListingRam ram;
  ram.addLine(10, Text(28, 'A') + "\x08" "B");  // 4 + 28 cells fill the 32-column row
  ram.addLine(20, "C");
  const IndexedImage fb = firstNarrowPage(ram);
  EXPECT_TRUE(textShows(fb, 24, 1, "  10" + Text(27, 'A') + "B", kBlack, kWhite));
  // B wrapped, so line 20 starts where the cursor stands: row 2, nothing blanked between.
  EXPECT_TRUE(textShows(fb, 24, 2, "  20C", kBlack, kWhite));
  EXPECT_TRUE(cellsBlank(fb, 23, 23, 1, 0));
  EXPECT_TRUE(cellsBlank(fb, 56, 56, 1, 0));
}

TEST(Walker, aKeywordWrappingInItsMiddleLetsTheNextLineStartWhereTheCursorStands) {
  ListingRam ram;
  ram.addLine(10, Text(24, 'A') + static_cast<char>(kThen));  // 4 + 24 cells, then " THEN " across the row end
  ram.addLine(20, "C");
  const IndexedImage fb = firstNarrowPage(ram);
  EXPECT_TRUE(textShows(fb, 24, 1, "  10" + Text(24, 'A') + " THE", kBlack, kWhite));
  EXPECT_TRUE(textShows(fb, 24, 2, "N   20C", kBlack, kWhite));
  EXPECT_TRUE(cellsBlank(fb, 31, 55, 2, kWhite));
}

TEST(Walker, codes163And164AreKeywordsIn128BasicAndUdgsIn48Basic) {
  ListingRam ram;
  ram.addLine(10, {kPrint, '"', 163, '"', ':', 164, '"', 'c', '"'});
  ListingOptions basic128;
  basic128.keywords = KeywordSet::spectrum128;
  Viewer v128(basic128);
  list(v128, ram);
  EXPECT_TRUE(textShows(v128.display.shots[0], 1, 1, "  10 PRINT \" SPECTRUM \": PLAY \"c\"", kBlack, kWhite));
  Viewer v48;
  list(v48, ram);
  // The UDGs T and U as the built-in font draws them.
  EXPECT_TRUE(textShows(v48.display.shots[0], 1, 1, "  10 PRINT \"\xA3\":\xA4\"c\"", kBlack, kWhite));
}

struct KeywordSetCase {
  const char* name;
  Machine machine;
  std::uint8_t flagsInView;   // FLAGS as the view at 23611 holds it
  int flagsInBank5;           // -1: the file holds no bank 5
  std::uint8_t last1ffd;
  KeywordSet expected;
};

TEST(Walker, theKeywordSetIsThatOfTheBasicTheSnapshotRuns) {
  constexpr std::uint8_t k128Basic = 0x10;  // FLAGS bit 4
  const KeywordSetCase cases[] = {
      {"spectrum48WithBit4", Machine::Spectrum48K, k128Basic, -1, 0, KeywordSet::spectrum48},
      {"timexWithBit4", Machine::TimexTc2068, k128Basic, -1, 0, KeywordSet::spectrum48},
      {"spectrum128In128Basic", Machine::Spectrum128K, k128Basic, k128Basic, 0, KeywordSet::spectrum128},
      {"spectrum128In48Basic", Machine::Spectrum128K, 0, 0, 0, KeywordSet::spectrum48},
      {"pentagonIn128Basic", Machine::Pentagon128, k128Basic, k128Basic, 0, KeywordSet::spectrum128},
      {"plus2In128Basic", Machine::SpectrumPlus2, 0xFF, 0xFF, 0, KeywordSet::spectrum128},
      {"scorpionIn48Basic", Machine::Scorpion256, 0xEF, 0xEF, 0, KeywordSet::spectrum48},
      // Special paging: the view at 23611 is another bank; bank 5 tells.
      {"plus3SpecialPagingReadsBank5", Machine::SpectrumPlus3, 0, k128Basic, 0x01, KeywordSet::spectrum128},
      {"plus2aSpecialPagingReadsBank5", Machine::SpectrumPlus2A, k128Basic, 0, 0x07, KeywordSet::spectrum48},
      {"noBank5ReadsTheView", Machine::Spectrum128K, k128Basic, -1, 0, KeywordSet::spectrum128},
  };
  for (const KeywordSetCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto snapshot = std::make_unique<Snapshot>();  // far too large for the stack
    snapshot->hasRam = true;
    snapshot->machine = c.machine;
    snapshot->last1ffd = c.last1ffd;
    snapshot->ram[kSysFlags - kRamStart] = c.flagsInView;
    if (c.flagsInBank5 >= 0) {
      snapshot->heldBanks = 1u << 5;
      snapshot->banks[5 * kBankSize + kSysFlags - kRamStart] = static_cast<std::uint8_t>(c.flagsInBank5);
    }
    EXPECT_EQ(keywordSetOf(*snapshot), c.expected);
  }
}

TEST(Walker, theSnapshotsCharsDrawTheListingButNotTheStatusRow) {
  ListingRam ram;
  ram.putWord(kSysChars, 63744);
  for (int c = 32; c < 128; ++c)
    for (int r = 0; r < 8; ++r) ram.put(63744 + 8 * c + r, static_cast<std::uint8_t>(c ^ (r << 5)));
  ram.addLine(10, {kRem, 'a'});
  Viewer v;
  list(v, ram);
  const IndexedImage& fb = v.display.shots[0];
  auto own = [&ram](char c) {
    Glyph g;
    for (int r = 0; r < 8; ++r) g[r] = ram.at(63744 + 8 * static_cast<std::uint8_t>(c) + r);
    return g;
  };
  const std::string row = "  10 REM a";
  for (std::size_t i = 0; i < row.size(); ++i)
    EXPECT_TRUE(cellShows(fb, 1 + static_cast<int>(i), 1, own(row[i]), kBlack, kWhite)) << i;
  EXPECT_TRUE(cellsBlank(fb, 11, 80, 1, kWhite));  // the blanking uses the built-in font
  EXPECT_TRUE(textShows(fb, 1, 43, "(S)croll", 15, 8));
}

TEST(Walker, udgCodesShowMarkersOrTheSnapshotsBitmaps) {
  ListingRam ram;
  for (int r = 0; r < 8; ++r) ram.put(65528 + r, static_cast<std::uint8_t>(0x81 << (r % 2)));
  ram.addLine(10, {144, 163, 164});
  {
    Viewer v;
    list(v, ram);
    const IndexedImage& fb = v.display.shots[0];
    EXPECT_TRUE(cellShows(fb, 5, 1, Glyph{0x00, 0x18, 0x24, 0x24, 0x3C, 0x24, 0x00, 0xFE}, kBlack, kWhite));
    EXPECT_TRUE(cellShows(fb, 6, 1, builtinGlyph(163), kBlack, kWhite));
    EXPECT_TRUE(cellShows(fb, 7, 1, builtinGlyph(164), kBlack, kWhite));
  }
  ListingOptions options;
  options.snapshotUdgs = true;
  {
    Viewer v(options);  // UDG 65368: code 164 from 65528 to 65535
    list(v, ram);
    EXPECT_TRUE(cellShows(v.display.shots[0], 7, 1, Glyph{0x81, 0x02, 0x81, 0x02, 0x81, 0x02, 0x81, 0x02},
                          kBlack, kWhite));
  }
  ListingRam udgAtTop;
  udgAtTop.putWord(kSysUdg, 65528);
  for (int r = 0; r < 8; ++r) udgAtTop.put(65528 + r, 0xFF);
  udgAtTop.addLine(10, {144, 145});
  {
    Viewer v(options);
    list(v, udgAtTop);
    EXPECT_TRUE(cellShows(v.display.shots[0], 5, 1, Glyph{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
                          kBlack, kWhite));
    EXPECT_TRUE(cellsBlank(v.display.shots[0], 6, 6, 1, kWhite));  // 145 would begin at 65536
  }
}

TEST(Walker, optionSMarksOnlyTheProgramsOwnSpaces) {
  ListingRam ram;
  ram.addLine(10, {kRem, ' ', 'a'});
  ram.addLine(20, {kPrint, '"', 'x', ' ', 'y', '"'});
  ListingOptions options;
  options.markSpaces = true;
  Viewer v(options);
  list(v, ram);
  const IndexedImage& fb = v.display.shots[0];
  // Alignment spaces, the space before REM and REM's own stay plain.
  EXPECT_TRUE(textShows(fb, 1, 1, "  10 REM ", kBlack, kWhite));
  EXPECT_TRUE(cellShows(fb, 10, 1, test::markedSpace(), kBlack, kWhite));
  EXPECT_TRUE(textShows(fb, 11, 1, "a", kBlack, kWhite));
  EXPECT_TRUE(cellsBlank(fb, 12, 80, 1, kWhite));
  EXPECT_TRUE(textShows(fb, 1, 2, "  20 PRINT \"x", kBlack, kWhite));
  EXPECT_TRUE(cellShows(fb, 14, 2, test::markedSpace(), kBlack, kWhite));
  EXPECT_TRUE(textShows(fb, 15, 2, "y\"", kBlack, kWhite));
}

TEST(Walker, anEmptyProgramBlanksTheWindowAndStillPrompts) {
  ListingRam ram;  // PROG = VARS
  ram.put(kSysAttrP, 8 * 1 + 6);  // yellow on blue
  Viewer v;
  list(v, ram);
  ASSERT_EQ(v.display.shots.size(), 2u);
  for (int row = 1; row <= 42; ++row) ASSERT_TRUE(cellsBlank(v.display.shots[0], 1, 80, row, 1)) << row;
  EXPECT_TRUE(textShows(v.display.shots[0], 1, 43, "(S)croll (N)ew page (Q)uit", 15, 8));
  EXPECT_TRUE(textShows(v.display.shots[1], 1, 43, "Ready.", 15, 8));
}

TEST(Walker, shortLinesShowTheirNumberAndTheNextLineFollowsTheStoredLength) {
  ListingRam ram;
  std::uint16_t a = test::kProgStart;
  ram.put(a, 0), ram.put(a + 1, 10), ram.putWord(a + 2, 0);  // length 0: the address moves past one byte
  ram.put(a + 4, 13);
  ram.putWord(kSysVars, static_cast<std::uint16_t>(a + 5));
  ram.addLine(20, "B");
  Viewer v;
  list(v, ram);
  EXPECT_TRUE(textShows(v.display.shots[0], 1, 1, "  10", kBlack, kWhite));
  EXPECT_TRUE(cellsBlank(v.display.shots[0], 5, 80, 1, kWhite));
  EXPECT_TRUE(textShows(v.display.shots[0], 1, 2, "  20B", kBlack, kWhite));
}

// A length running past VARS (a protection trick) draws the line up to VARS,
// not the variables behind it; the walk then ends as at VARS, with the prompt.
TEST(Walker, aLineRunningPastVarsIsDrawnUpToVarsAndEndsTheWalkThere) {
  ListingRam ram;
  ram.addLine(10, {kPrint, '"', 'A', '"'});
  ram.putWord(test::kProgStart + 2, 200);  // the line claims 200 bytes
  for (std::uint32_t a = ram.vars(); a < ram.vars() + 20u; ++a) ram.put(a, 'Z');  // the variables
  Viewer v;
  list(v, ram);
  ASSERT_EQ(v.display.shots.size(), 2u);
  const IndexedImage& atPrompt = v.display.shots[0];
  EXPECT_TRUE(textShows(atPrompt, 1, 1, "  10 PRINT \"A\"", kBlack, kWhite));
  // The length counts the ENTER as text, so it shows as its marker; the Zs lie past VARS.
  EXPECT_TRUE(cellShows(atPrompt, 15, 1, builtinGlyph(13), kBlack, kWhite));
  EXPECT_TRUE(cellsBlank(atPrompt, 16, 80, 1, kWhite));
  for (int row = 2; row <= 42; ++row) ASSERT_TRUE(cellsBlank(atPrompt, 1, 80, row, kWhite)) << row;
  EXPECT_TRUE(textShows(atPrompt, 1, 43, "(S)croll (N)ew page (Q)uit", 15, 8));
  EXPECT_TRUE(textShows(v.display.shots[1], 1, 43, "Ready.", 15, 8));
}

TEST(Walker, aLineRunningToTheTopOfMemoryStopsAtVarsBelowIt) {
  ListingRam ram;
  ram.putWord(kSysProg, 65528);
  ram.putWord(kSysVars, 65535);
  ram.put(65528, 0), ram.put(65529, 10), ram.putWord(65530, 200);
  for (std::uint32_t a = 65532; a <= 65535; ++a) ram.put(a, 'Z');
  Viewer v;
  list(v, ram);
  ASSERT_EQ(v.display.shots.size(), 2u);
  EXPECT_TRUE(textShows(v.display.shots[0], 1, 1, "  10ZZZ", kBlack, kWhite));
  EXPECT_TRUE(cellsBlank(v.display.shots[0], 8, 80, 1, kWhite));  // 65535 is VARS
  EXPECT_TRUE(textShows(v.display.shots[0], 1, 43, "(S)croll", 15, 8));
  EXPECT_TRUE(textShows(v.display.shots[1], 1, 43, "Ready.", 15, 8));
}

TEST(Walker, progBelowTheRamEndsTheWalkAtOnce) {
  ListingRam ram;
  ram.putWord(kSysProg, 100);
  ram.putWord(kSysVars, 30000);
  Viewer v;
  list(v, ram);
  ASSERT_EQ(v.display.shots.size(), 1u);
  EXPECT_TRUE(cellsBlank(v.display.shots[0], 1, 80, 1, 0));
}

TEST(Walker, printerModeDrawsBrightWhiteOnBlackAndInverseStillSwaps) {
  ListingRam ram;
  ram.put(kSysAttrP, 8 * 2 + 1);
  ram.addLine(10, bytesOf("A\x14\x01" "B\x10\x02" "C"));
  ListingOptions options;
  options.printerOutput = true;
  Viewer v(options);
  list(v, ram);
  const IndexedImage& fb = v.display.shots[0];
  EXPECT_TRUE(textShows(fb, 1, 1, "  10A", 15, 0));
  EXPECT_TRUE(textShows(fb, 6, 1, "BC", 0, 15));
  EXPECT_TRUE(cellsBlank(fb, 8, 80, 1, 0));
  EXPECT_TRUE(cellsBlank(fb, 1, 80, 43, 0));  // no prompt in printer mode
}

}  // namespace
}  // namespace zx::basview
