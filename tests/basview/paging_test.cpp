// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "basview/listing_window.h"
#include "viewer_support.h"

namespace zx::basview {
namespace {

using test::cellsBlank;
using test::cellShows;
using test::ListingRam;
using test::textShows;
using test::Viewer;

constexpr std::uint8_t kBlack = 0;
constexpr std::uint8_t kWhite = 7;
constexpr std::string_view kPrompt = "(S)croll (N)ew page (Q)uit";
constexpr std::string_view kClosing = "Ready. Press any key to exit...";

// Lines 1 to count, each "A": one row apiece, "   nA".
ListingRam programOf(int count) {
  ListingRam ram;
  for (int n = 1; n <= count; ++n) ram.addLine(static_cast<std::uint16_t>(n), "A");
  return ram;
}

Text rowOf(int line) { return numberToText(static_cast<std::uint16_t>(line), 4) + "A"; }

enum class Outcome { scrolled, newPage, stopped };

struct KeyCase {
  const char* name;
  std::vector<std::uint8_t> key;
  Outcome outcome;
};

TEST(PageHandler, keysAtThePromptScrollStartANewPageOrStop) {
  const KeyCase cases[] = {
      {"S", {'S'}, Outcome::scrolled},        {"s", {'s'}, Outcome::scrolled},
      {"space", {' '}, Outcome::scrolled},    {"Enter", {13}, Outcome::scrolled},
      {"Up arrow (0, 72)", {0, 72}, Outcome::scrolled},
      {"N", {'N'}, Outcome::newPage},         {"n", {'n'}, Outcome::newPage},
      {"Q", {'Q'}, Outcome::stopped},         {"q", {'q'}, Outcome::stopped},
      {"Esc", {27}, Outcome::stopped},        {"Page Down (0, 81)", {0, 81}, Outcome::stopped},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Viewer v;
    v.display.answers = {c.key, {'S'}, {'S'}};
    v.show(programOf(50));
    const auto& shots = v.display.shots;
    ASSERT_GE(shots.size(), 2u);
    // The first prompt: a full page, lines 1 to 42.
    EXPECT_TRUE(textShows(shots[0], 1, 1, rowOf(1), kBlack, kWhite));
    EXPECT_TRUE(textShows(shots[0], 1, 42, rowOf(42), kBlack, kWhite));
    EXPECT_TRUE(textShows(shots[0], 1, 43, kPrompt, 15, 8));
    const IndexedImage& last = shots.back();
    EXPECT_TRUE(textShows(last, 1, 43, kClosing, 15, 8));
    switch (c.outcome) {
      case Outcome::scrolled:
        // Lines 43 to 50 scrolled in, then the blanked end scrolled once more.
        ASSERT_EQ(shots.size(), 2u);
        EXPECT_TRUE(textShows(last, 1, 1, rowOf(11), kBlack, kWhite));
        EXPECT_TRUE(textShows(last, 1, 40, rowOf(50), kBlack, kWhite));
        EXPECT_TRUE(cellsBlank(last, 1, 80, 41, kWhite));
        EXPECT_TRUE(cellsBlank(last, 1, 80, 42, 0));  // uncovered by the scroll
        break;
      case Outcome::newPage:
        // The next page overwrites from the top; its end is blanked and prompted once more.
        ASSERT_EQ(shots.size(), 3u);
        EXPECT_TRUE(textShows(shots[1], 1, 1, rowOf(43), kBlack, kWhite));
        EXPECT_TRUE(textShows(shots[1], 1, 8, rowOf(50), kBlack, kWhite));
        for (int row = 9; row <= 42; ++row) ASSERT_TRUE(cellsBlank(shots[1], 1, 80, row, kWhite)) << row;
        EXPECT_TRUE(textShows(shots[1], 1, 43, kPrompt, 15, 8));
        break;
      case Outcome::stopped:
        // The prompt came while line 42's row was being blanked: the bottom row
        // is blanked before the closing message, nothing scrolls.
        ASSERT_EQ(shots.size(), 2u);
        EXPECT_TRUE(textShows(last, 1, 1, rowOf(1), kBlack, kWhite));
        EXPECT_TRUE(textShows(last, 1, 41, rowOf(41), kBlack, kWhite));
        EXPECT_TRUE(cellsBlank(last, 1, 80, 42, kWhite));
        break;
    }
  }
}

TEST(PageHandler, afterSFortyOneFeedsScrollAndTheFortySecondPrompts) {
  Viewer v;
  v.display.answers = {{'S'}, {'Q'}, {'X'}};
  v.show(programOf(100));
  const auto& shots = v.display.shots;
  ASSERT_EQ(shots.size(), 3u);
  // Line 84 is the 42nd row scrolled in since the first prompt.
  EXPECT_TRUE(textShows(shots[1], 1, 1, rowOf(43), kBlack, kWhite));
  EXPECT_TRUE(textShows(shots[1], 1, 42, rowOf(84), kBlack, kWhite));
  EXPECT_TRUE(textShows(shots[1], 1, 43, kPrompt, 15, 8));
  EXPECT_TRUE(textShows(shots[2], 1, 41, rowOf(83), kBlack, kWhite));
  EXPECT_TRUE(cellsBlank(shots[2], 1, 80, 42, kWhite));
  EXPECT_TRUE(v.listing.quit);
  EXPECT_TRUE(v.listing.userStop);
}

TEST(PageHandler, theClosingMessageReplacesThePromptAndBothMissTheTitle) {
  Viewer v;
  v.display.answers = {{'S'}, {'X'}};
  showTitle(v.screen, v.status);
  v.show(programOf(1));
  const auto& shots = v.display.shots;
  ASSERT_EQ(shots.size(), 2u);
  Text title = "ZX SPECTRUM-Program Viewer \x7F zxtools for Linux";
  ASSERT_EQ(title.size(), 46u);
  for (const IndexedImage& fb : shots) {
    EXPECT_TRUE(textShows(fb, 34, 43, title, 15, 8));
    EXPECT_TRUE(cellsBlank(fb, 80, 80, 43, 0));
  }
  EXPECT_TRUE(textShows(shots[0], 1, 43, kPrompt, 15, 8));
  EXPECT_TRUE(cellsBlank(shots[0], 27, 33, 43, 0));
  EXPECT_TRUE(textShows(shots[1], 1, 43, kClosing, 15, 8));
  EXPECT_TRUE(cellsBlank(shots[1], 32, 33, 43, 0));
}

TEST(PrinterMode, everyFullWindowBeepsAndAKeyShowsTheNextFromTheTop) {
  ListingOptions options;
  options.printerOutput = true;
  Viewer v(options);
  v.display.answers = {{'X'}, {'X'}, {'X'}};
  v.show(programOf(50));
  const auto& shots = v.display.shots;
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_TRUE(textShows(shots[0], 1, 42, rowOf(42), 15, 0));
  EXPECT_TRUE(cellsBlank(shots[0], 1, 80, 43, 0));
  EXPECT_TRUE(textShows(shots[1], 1, 1, rowOf(43), 15, 0));
  EXPECT_TRUE(textShows(shots[1], 1, 9, rowOf(9), 15, 0) == false);
  EXPECT_TRUE(cellsBlank(shots[1], 1, 80, 9, 0));
  EXPECT_TRUE(textShows(shots[1], 1, 42, rowOf(42), 15, 0) == false);
  using Tone = std::pair<int, int>;
  EXPECT_EQ(v.display.tones, (std::vector<Tone>{{500, 200}, {500, 200}}));
  EXPECT_TRUE(textShows(shots[2], 1, 43, kClosing, 15, 8));
}

TEST(PrinterMode, escDuringTheBlankingOfARowBringsOneMoreBeepBeforeTheEnd) {
  ListingOptions options;
  options.printerOutput = true;
  Viewer v(options);
  v.display.answers = {{27}, {'X'}, {'X'}};
  v.show(programOf(50));
  ASSERT_EQ(v.display.shots.size(), 3u);
  EXPECT_EQ(v.display.tones.size(), 2u);
  EXPECT_TRUE(cellsBlank(v.display.shots[1], 1, 80, 42, 0));  // the end blanked the bottom row
  EXPECT_TRUE(textShows(v.display.shots[1], 1, 41, rowOf(41), 15, 0));
  EXPECT_TRUE(textShows(v.display.shots[2], 1, 43, kClosing, 15, 8));
}

TEST(Close, aClosedWindowEndsEveryWaitAtOnceAsAUserStop) {
  for (bool printer : {false, true}) {
    ListingOptions options;
    options.printerOutput = printer;
    Viewer v(options);
    v.display.closed = true;
    v.show(programOf(200));
    EXPECT_EQ(v.display.waits, 0);
    EXPECT_TRUE(v.display.tones.empty());
    EXPECT_TRUE(v.listing.userStop);
    EXPECT_TRUE(textShows(v.display.frame(), 1, 43, kClosing, 15, 8));
  }
}

// ATTR_P with FLASH: the listing's cells flash while a key is awaited. The
// prompt is answered with N (nothing scrolls), the closing message with X.
TEST(WaitKey, flashingCellsChangeEveryHalfSecondAndShowNormalColoursAfterTheKey) {
  for (bool flashing : {true, false}) {
    SCOPED_TRACE(flashing);
    ListingRam ram;
    ram.put(kSysAttrP, 128 + 56);
    ram.addLine(10, "A");
    ListingOptions options;
    options.flashing = flashing;
    Viewer v(options);
    std::vector<bool> inverted;
    bool normalAfterPrompt = false;
    v.display.onWait = [&](test::ScriptDisplay& d) {
      inverted.push_back(d.frame().at(4 * 8, 0) == (kWhite ^ 15));
      if (inverted.size() == 5) d.pressKey('N');
      if (inverted.size() == 6) normalAfterPrompt = textShows(d.frame(), 1, 1, "  10A", kBlack, kWhite);
      if (inverted.size() == 8) d.pressKey('X');
    };
    v.show(ram);
    // Each wait lasts until the next flash is due: half a second.
    EXPECT_LE(v.display.longestWait, 500);
    EXPECT_GT(v.display.longestWait, 0);
    std::vector<bool> expected = flashing
        ? std::vector<bool>{false, true, false, true, false, false, true, false}
        : std::vector<bool>(8, false);
    EXPECT_EQ(inverted, expected);
    EXPECT_TRUE(normalAfterPrompt);
    EXPECT_EQ(v.screen.flash.phase(), 0);
    EXPECT_TRUE(textShows(v.display.frame(), 1, 1, "  10A", kBlack, kWhite));
  }
}

TEST(WaitKey, aZeroIsPassedOverAndTheSecondCodeCounts) {
  Viewer v;
  v.display.pressExtendedKey(59);
  EXPECT_EQ(waitKey(v.screen), 59);
  EXPECT_EQ(v.display.waits, 0);
}

struct TimerCase {
  long start, now;  // hundredths since midnight
  bool expired;
};

constexpr long at(int h, int m, int s, int hundredths) { return ((h * 60L + m) * 60 + s) * 100 + hundredths; }

TEST(IntervalTimer, expiresFieldByFieldWithBorrows) {
  const TimerCase cases[] = {
      {at(12, 0, 0, 0), at(12, 0, 0, 49), false},
      {at(12, 0, 0, 0), at(12, 0, 0, 50), true},
      {at(12, 0, 0, 90), at(12, 0, 1, 20), false},  // 30 hundredths after the borrow
      {at(12, 0, 0, 90), at(12, 0, 1, 40), true},
      {at(12, 0, 0, 90), at(12, 0, 1, 95), false},  // a second and 5: the hundredths alone count
      {at(12, 59, 59, 90), at(13, 0, 0, 10), false},
      {at(12, 59, 59, 90), at(13, 0, 0, 40), true},
      {at(23, 59, 59, 99), at(0, 0, 0, 49), true},  // the hour differs after midnight: 24 - 23 + ...
      {at(12, 0, 0, 0), at(13, 0, 0, 0), true},
  };
  for (const auto& c : cases) {
    MemoryDisplay clock;
    clock.clockHundredths = c.start;
    IntervalTimer timer;
    timer.start(clock, 0, 0, 50);
    clock.clockHundredths = c.now;
    EXPECT_EQ(timer.expired(clock), c.expired) << c.start << " " << c.now;
  }
}

TEST(IntervalTimer, restartsFromNowOnceExpired) {
  MemoryDisplay clock;
  IntervalTimer timer;
  timer.start(clock, 0, 0, 50);
  clock.clockHundredths += 60;
  EXPECT_TRUE(timer.expired(clock));
  EXPECT_EQ(timer.hundredthsLeft(clock), 50);
  clock.clockHundredths += 30;
  EXPECT_FALSE(timer.expired(clock));
  EXPECT_EQ(timer.hundredthsLeft(clock), 20);
}

}  // namespace
}  // namespace zx::basview
