// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "basview/basview.h"
#include "basview/options.h"
#include "common/colours.h"
#include "common/console.h"
#include "common/memory_guard.h"
#include "support/snapshot_files.h"
#include "support/temp_dir.h"
#include "viewer_support.h"

namespace zx::basview {
namespace {

using test::cellsBlank;
using test::ListingRam;
using test::textShows;

struct OptionCase {
  std::vector<std::string> words;
  ListingOptions expected;
};

ListingOptions with(void (*change)(ListingOptions&)) {
  ListingOptions o;
  change(o);
  return o;
}

TEST(Options, eachLetterFoundInvertsItsSettingOnce) {
  auto sp = with([](ListingOptions& o) { o.markSpaces = o.printerOutput = true; });
  auto s = with([](ListingOptions& o) { o.markSpaces = true; });
  auto c = with([](ListingOptions& o) { o.interpretColours = false; });
  auto all = with([](ListingOptions& o) {
    o = ListingOptions{true, true, false, true, true, false, false, false};
  });
  const OptionCase cases[] = {
      {{}, ListingOptions{}},
      {{"SP"}, sp},
      {{"s", "p"}, sp},
      {{"/S", "/P"}, sp},
      {{"-sp"}, sp},
      {{"SS"}, s},
      {{"CC"}, c},
      {{"C", "C"}, c},
      {{"X", "yz"}, ListingOptions{}},
      {{"s p c r u m f e"}, all},
  };
  for (const auto& oc : cases) {
    ListingOptions got = parseListingOptions(oc.words);
    const ListingOptions& want = oc.expected;
    EXPECT_EQ(got.markSpaces, want.markSpaces);
    EXPECT_EQ(got.printerOutput, want.printerOutput);
    EXPECT_EQ(got.interpretColours, want.interpretColours);
    EXPECT_EQ(got.narrowListing, want.narrowListing);
    EXPECT_EQ(got.snapshotUdgs, want.snapshotUdgs);
    EXPECT_EQ(got.interpretMovement, want.interpretMovement);
    EXPECT_EQ(got.flashing, want.flashing);
    EXPECT_EQ(got.spectrumColours, want.spectrumColours);
  }
}

TEST(Options, lettersBeyondTheJoinedTextsLimitAreDropped) {
  std::vector<std::string> words = {std::string(255, 'x'), "S"};
  EXPECT_FALSE(parseListingOptions(words).markSpaces);
}

TEST(ErrorBox, holdsTheBannerTheMessageTwoBellsAndTheUsage) {
  std::string text = errorBoxText(kBasviewBox, "Invalid command line parameters!");
  const std::string expected =
      "\n"
      "*****************************************\n"
      "* Sinclair ZX SPECTRUM - Program Viewer *\n"
      "*         for Spectrum-Emulators        *\n"
      "*---------------- V.1.04 ---------------*\n"
      "* Lists the BASIC program of a snapshot *\n"
      "*  in the Spectrum's font and colours   *\n"
      "*       page by page, on 640x350        *\n"
      "*****************************************\n"
      "\n"
      "Invalid command line parameters!\n"
      "\a\a\n"
      "Usage:  BASVIEW <filename>.<extension> [<options>]\n"
      "\n"
      "Avaiable extensions: *.Z80  *.SNA  *.SP  *.SEM  *.PRG  *.SZX\n"
      "\n"
      "Options (single letters):\n"
      " S-mark spaces     P-output for printer  C-colours  as characters\n"
      " R-32 columns/row  U-original UDG codes  M-movement as characters\n"
      " F-no flashing     E-no Spectrum colours\n"
      "\n"
      " --png FILE     the whole listing as a PNG image, no window\n"
      "                (- writes it to standard output)\n"
      " --format NAME  the format of the input: z80 sna sp sem prg szx\n"
      "                (needed for -, standard input)\n"
      "\n";
  EXPECT_EQ(text, expected);
}

struct RunResult {
  int status;
  std::string console;
};

RunResult runWith(test::ScriptDisplay& display, const std::vector<std::string>& args) {
  ::testing::internal::CaptureStderr();
  int status = runBasview(display, args);
  return RunResult{status, ::testing::internal::GetCapturedStderr()};
}

class Entry : public ::testing::Test {
 protected:
  Entry() {
    ram.put(kSysAttrP, 56);
    ram.addLine(10, {245, '"', 'A', '"'});
    dir.write("GAME.SNA", ram.snaFile());
    dir.write("PIC.SCR", std::vector<std::uint8_t>(6912, 0));
    dir.write("GAME.TXT", ram.snaFile());
    display.answers = {{'S'}, {'X'}};
  }
  test::TempDir dir;
  ListingRam ram;
  test::ScriptDisplay display;
};

struct StartFailure {
  const char* name;
  std::vector<std::string> args;
  bool driverReady, modeAvailable;
  std::string_view message;
  bool entersMode;
  std::string reason = {};  // the line before the box, after "basview: <file>: "
  bool namesFile = true;    // false: after "basview: "
};

TEST_F(Entry, everyStartUpFailureReportsItsMessageAndExitsNonZero) {
  const StartFailure cases[] = {
      {"no parameter", {}, true, true, kBadCommandLineMessage, false},
      {"no display", {"GAME.SNA"}, false, true, kNoGraphicsMessage, false,
       "no display; --png FILE writes the listing as an image", false},
      // The command line and the file are told before the display is asked.
      {"no display and no parameter", {}, false, true, kBadCommandLineMessage, false},
      {"no display and a missing file", {"NONE.SNA"}, false, true, kUnknownFormatMessage, false,
       "No such file or directory"},
      {"a screen file", {"PIC.SCR"}, true, true, kUnknownFormatMessage, false, "a screen, not a snapshot"},
      {"another extension", {"GAME.TXT"}, true, true, kUnknownFormatMessage, false, "no format has this extension"},
      {"a missing file", {"NONE.SNA"}, true, true, kUnknownFormatMessage, false, "No such file or directory"},
      {"no 640x350 mode", {"GAME.SNA"}, true, false, kNoModeMessage, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::ScriptDisplay d;
    d.driverReady = c.driverReady;
    d.modeAvailable = c.modeAvailable;
    std::vector<std::string> args;
    for (const auto& a : c.args) args.push_back(dir.file(a));
    if (c.args.empty()) args.clear();
    RunResult run = runWith(d, args);
    EXPECT_EQ(run.status, 1);
    const std::string reasonLine =
        c.reason.empty() ? "" : "basview: " + (c.namesFile ? args[0] + ": " : "") + c.reason + "\n";
    EXPECT_EQ(run.console, reasonLine + cp437ToUtf8(errorBoxText(kBasviewBox, c.message)));
    EXPECT_EQ(d.modeEntries, c.entersMode ? 1 : 0);
    EXPECT_EQ(d.waits, 0);
  }
}

TEST_F(Entry, noMemoryForTheSnapshotEndsAtOnce) {
  setLargestFreeBlockForTesting(1000);
  RunResult run = runWith(display, {dir.file("GAME.SNA")});
  setLargestFreeBlockForTesting(std::nullopt);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.console.find("Not enough memory to start program!\n\a\a\n"), std::string::npos);
  EXPECT_EQ(display.modeEntries, 0);
}

TEST_F(Entry, aListingRunsWithTheSpectrumColours) {
  RunResult run = runWith(display, {dir.file("game.sna")});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.console, "");
  ASSERT_EQ(display.shots.size(), 2u);
  const IndexedImage& atPrompt = display.shots[0];
  EXPECT_TRUE(textShows(atPrompt, 1, 1, "  10 PRINT \"A\"", 0, 7));
  EXPECT_TRUE(textShows(atPrompt, 34, 43, "ZX SPECTRUM-Program Viewer \x7F zxtools for Linux", 15, 8));
  EXPECT_EQ(atPrompt.palette.at(8), eightBit(DacColour{0, 0, 0}));  // bright black is black
  EXPECT_EQ(atPrompt.palette.at(15), eightBit(DacColour{63, 63, 63}));
  EXPECT_EQ(atPrompt.palette.at(7), eightBit(DacColour{50, 50, 50}));
  EXPECT_FALSE(display.inGraphicsMode);
}

// A loader's program area: line 16384 and the bytes behind it are not shown;
// the walk ends there as at VARS, with the last page's prompt.
TEST_F(Entry, aLineNumberedAbove16383EndsTheListingAsVarsDoes) {
  ram.addLine(16383, {226});  // STOP
  std::vector<std::uint8_t> garbage(300, 245);  // 300 PRINTs: pages of text if drawn
  ram.addLine(16384, garbage);
  ram.addLine(20, {'B'});
  dir.write("LOADER.SNA", ram.snaFile());
  RunResult run = runWith(display, {dir.file("LOADER.SNA")});
  EXPECT_EQ(run.status, 0);
  ASSERT_EQ(display.shots.size(), 2u);
  const IndexedImage& atPrompt = display.shots[0];
  EXPECT_TRUE(textShows(atPrompt, 1, 1, "  10 PRINT \"A\"", 0, 7));
  EXPECT_TRUE(textShows(atPrompt, 1, 2, "16383 STOP ", 0, 7));
  EXPECT_TRUE(cellsBlank(atPrompt, 12, 80, 2, 7));
  for (int row = 3; row <= 42; ++row) ASSERT_TRUE(cellsBlank(atPrompt, 1, 80, row, 7)) << row;
  EXPECT_TRUE(textShows(atPrompt, 1, 43, "(S)croll (N)ew page (Q)uit", 15, 8));
  EXPECT_TRUE(textShows(display.shots[1], 1, 43, "Ready. Press any key to exit...", 15, 8));
}

TEST_F(Entry, theExampleSzxListsTheFirstPageOfTheExampleZ80OfTheSameState) {
  test::ScriptDisplay fromZ80, fromSzx;
  fromZ80.answers = fromSzx.answers = {{'Q'}, {'X'}};
  RunResult z80 = runWith(fromZ80, {std::string(ZX_EXAMPLES_DIR) + "/DEMO3.Z80"});
  RunResult szx = runWith(fromSzx, {std::string(ZX_EXAMPLES_DIR) + "/DEMO.SZX"});
  ASSERT_EQ(z80.status, 0);
  ASSERT_EQ(szx.status, 0) << szx.console;
  EXPECT_EQ(szx.console, "");
  ASSERT_FALSE(fromZ80.shots.empty());
  ASSERT_EQ(fromSzx.shots.size(), fromZ80.shots.size());
  const IndexedImage& first = fromSzx.shots[0];
  EXPECT_TRUE(textShows(first, 1, 1, "  10 REM  ZX tools demo program", 0, 7));
  EXPECT_EQ(first.pixels, fromZ80.shots[0].pixels);
  EXPECT_EQ(first.palette, fromZ80.shots[0].palette);
}

// A 128K .SNA of the fixture's program and PLAY "c": FLAGS bit 4 tells 128 BASIC from 48 BASIC.
TEST_F(Entry, a128KSnapshotIn128BasicListsPlayWhereIn48BasicItIsTheUdgU) {
  constexpr std::uint16_t kSysFlags = 23611;
  ram.addLine(20, {164, '"', 'c', '"'});
  for (const std::uint8_t flags : {0x10, 0x00}) {
    SCOPED_TRACE(static_cast<int>(flags));
    ram.put(kSysFlags, flags);
    test::MachineState state;
    std::copy(ram.data(), ram.data() + kRamSize, state.ram.begin());
    state.sp = 0xFF00;
    dir.write("SONG.SNA", test::makeSna128(state, 0));
    test::ScriptDisplay shown;
    shown.answers = {{'S'}, {'X'}};
    RunResult run = runWith(shown, {dir.file("SONG.SNA")});
    ASSERT_EQ(run.status, 0) << run.console;
    ASSERT_FALSE(shown.shots.empty());
    EXPECT_TRUE(textShows(shown.shots[0], 1, 2, flags != 0 ? "  20 PLAY \"c\"" : "  20\xA4\"c\"", 0, 7));
  }
}

TEST_F(Entry, optionEKeepsTheStandardColours) {
  RunResult run = runWith(display, {dir.file("GAME.SNA"), "E"});
  EXPECT_EQ(run.status, 0);
  ASSERT_EQ(display.shots.size(), 2u);
  EXPECT_EQ(display.shots[0].palette.at(8), eightBit(DacColour{21, 21, 21}));  // dark grey behind the status row
  EXPECT_TRUE(textShows(display.shots[0], 1, 43, "(S)croll", 15, 8));
}

TEST_F(Entry, optionRListsInABandOf32ColumnsFrom24To55) {
  RunResult run = runWith(display, {dir.file("GAME.SNA"), "r"});
  EXPECT_EQ(run.status, 0);
  ASSERT_EQ(display.shots.size(), 2u);
  const IndexedImage& fb = display.shots[0];
  EXPECT_TRUE(textShows(fb, 24, 1, "  10 PRINT \"A\"", 0, 7));
  for (int row = 1; row <= 42; ++row) {
    ASSERT_TRUE(cellsBlank(fb, 1, 23, row, 0)) << row;
    ASSERT_TRUE(cellsBlank(fb, 56, 80, row, 0)) << row;
  }
  EXPECT_TRUE(cellsBlank(fb, 38, 55, 1, 7));
  EXPECT_TRUE(cellsBlank(fb, 24, 55, 42, 7));
}

TEST_F(Entry, optionPDrawsNoTitle) {
  RunResult run = runWith(display, {dir.file("GAME.SNA"), "P"});
  EXPECT_EQ(run.status, 0);
  ASSERT_EQ(display.shots.size(), 2u);
  EXPECT_TRUE(cellsBlank(display.shots[0], 1, 80, 43, 0));
  EXPECT_TRUE(textShows(display.shots[0], 1, 1, "  10 PRINT \"A\"", 15, 0));
  EXPECT_EQ(display.tones.size(), 1u);
}

TEST_F(Entry, aClosedWindowEndsTheRunAsAUserStop) {
  display.closed = true;
  RunResult run = runWith(display, {dir.file("GAME.SNA")});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.console, "");
  EXPECT_EQ(display.waits, 0);
  EXPECT_FALSE(display.inGraphicsMode);
}

}  // namespace
}  // namespace zx::basview
