// SPDX-License-Identifier: GPL-3.0-or-later
// BASVIEW --png, end to end with no display: the built program's image against
// the listing window of each page, drawn in memory by the same run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "basview/basview.h"
#include "common/console.h"
#include "support/png_read.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "support/x_session.h"
#include "viewer_support.h"

namespace zx::basview {
namespace {

using test::DecodedPng;
using test::ListingRam;
using test::TempDir;

constexpr int kPageHeight = 42 * 8;
constexpr int kNarrowLeft = 23 * 8;  // column 24

test::RunResult runHeadless(const std::vector<std::string>& args, const std::string& cwd, long fileSizeLimit = 0) {
  return test::runProgram("basview", args,
                          {.cwd = cwd, .unset = {"DISPLAY", "WAYLAND_DISPLAY"}, .fileSizeLimit = fileSizeLimit});
}

// lines one-row lines (PRINT and a number), the first three led by INK 2, FLASH 1 and BRIGHT 1.
ListingRam oneRowLines(int lines) {
  ListingRam ram;
  ram.put(kSysAttrP, 0x30);  // yellow paper, black ink
  const std::vector<std::uint8_t> colourCodes[] = {{16, 2}, {18, 1}, {19, 1}};
  for (int n = 1; n <= lines; ++n) {
    std::vector<std::uint8_t> body;
    if (n <= 3) body = colourCodes[n - 1];
    body.push_back(245);  // PRINT
    for (char c : std::to_string(n)) body.push_back(static_cast<std::uint8_t>(c));
    ram.addLine(static_cast<std::uint16_t>(10 * n), body);
  }
  return ram;
}

// Three lines, the middle one a REM of 109 characters in all.
ListingRam shortListing() {
  ListingRam ram;
  ram.addLine(10, {245, '"', 'A', '"'});
  std::vector<std::uint8_t> rem(101, 'x');
  rem[0] = 234;  // REM
  ram.addLine(20, rem);
  ram.addLine(30, {245, '"', 'B', '"'});
  return ram;
}

// The pages the window shows when N is pressed at every full page: the
// picture at each wait for a key.
std::vector<IndexedImage> windowPages(const std::string& file, const std::string& letters) {
  test::ScriptDisplay display;
  display.answers.assign(200, {'N'});
  std::vector<std::string> args{file};
  if (!letters.empty()) args.push_back(letters);
  testing::internal::CaptureStderr();
  int status = runBasview(display, args);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 0);
  return display.shots;
}

::testing::AssertionResult imageIsPages(const DecodedPng& png, const std::vector<IndexedImage>& pages, bool narrow,
                                        int rows) {
  if (!png.ok) return ::testing::AssertionFailure() << "not a PNG: " << png.error;
  const int width = narrow ? 256 : 640, left = narrow ? kNarrowLeft : 0;
  if (png.width != width || png.height != rows * 8)
    return ::testing::AssertionFailure() << png.width << "x" << png.height << " instead of " << width << "x"
                                         << rows * 8;
  for (int y = 0; y < png.height; ++y) {
    std::size_t page = static_cast<std::size_t>(y / kPageHeight);
    if (page >= pages.size()) return ::testing::AssertionFailure() << "no page " << page << " in the window";
    const IndexedImage& shown = pages[page];
    for (int x = 0; x < width; ++x) {
      std::uint32_t want = test::packedRgb(shown.palette.at(shown.at(left + x, y % kPageHeight)));
      if (png.at(x, y) != want)
        return ::testing::AssertionFailure() << "pixel " << x << "," << y << ": " << std::hex << png.at(x, y)
                                             << " instead of " << want;
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(BasviewPng, theImageIsTheListingWindowOfEachPageDownToTheLastRowDrawn) {
  TempDir dir;
  dir.write("LONG.SNA", oneRowLines(100).snaFile());   // pages of 42, 42 and 16 rows
  dir.write("EXACT.SNA", oneRowLines(84).snaFile());   // two full pages, nothing after
  dir.write("SHORT.SNA", shortListing().snaFile());    // rows 1, 2 (or 4 in 32 columns), 1
  struct Case {
    const char* file;
    const char* letters;
    int rows;
  };
  const Case cases[] = {
      {"LONG.SNA", "", 100},   {"LONG.SNA", "R", 100}, {"LONG.SNA", "P", 100},  {"LONG.SNA", "RP", 100},
      {"LONG.SNA", "CE", 100}, {"EXACT.SNA", "", 84},  {"EXACT.SNA", "P", 84},  {"SHORT.SNA", "", 4},
      {"SHORT.SNA", "R", 6},   {"SHORT.SNA", "P", 4},  {"SHORT.SNA", "SF", 4},
  };
  for (const Case& c : cases) {
    std::string label = std::string(c.file) + " " + c.letters;
    std::vector<IndexedImage> pages = windowPages(dir.file(c.file), c.letters);
    std::vector<std::string> args{c.file, "--png", "list.png"};
    if (*c.letters) args.insert(args.begin() + 1, c.letters);
    test::RunResult run = runHeadless(args, dir.path());
    ASSERT_EQ(run.exitStatus, 0) << label << run.err;
    EXPECT_EQ(run.err, "") << label;
    bool narrow = std::string_view(c.letters).find('R') != std::string_view::npos;
    EXPECT_TRUE(imageIsPages(test::decodePng(dir.read("list.png")), pages, narrow, c.rows)) << label;
  }
}

TEST(BasviewPng, flashCellsShowTheirFirstPhaseAndTheColoursOfTheCodes) {
  TempDir dir;
  dir.write("LONG.SNA", oneRowLines(3).snaFile());
  test::RunResult run = runHeadless({"LONG.SNA", "--png=list.png"}, dir.path());
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  DecodedPng png = test::decodePng(dir.read("list.png"));
  ASSERT_TRUE(png.ok) << png.error;
  ASSERT_EQ(png.height, 24);
  // Row 1 after INK 2: the cell of "P" at column 6 is red ink on yellow paper.
  // Row 2, FLASH 1: not inverted. Row 3, BRIGHT 1: bright yellow paper.
  const std::uint32_t yellow = 0xD3D300, brightYellow = 0xFFFF00;  // 52 and 63 on 8 bits
  EXPECT_EQ(png.at(40, 0), yellow);
  EXPECT_EQ(png.at(40, 8), yellow);
  EXPECT_EQ(png.at(40, 16), brightYellow);
  bool redInk = false;
  for (int y = 0; y < 8; ++y)
    for (int x = 40; x < 48; ++x) redInk = redInk || png.at(x, y) == 0xDF0000;
  EXPECT_TRUE(redInk);
}

TEST(BasviewPng, anEmptyProgramGivesOneBlankRow) {
  TempDir dir;
  dir.write("EMPTY.SNA", ListingRam().snaFile());
  test::RunResult run = runHeadless({"EMPTY.SNA", "--png", "list.png"}, dir.path());
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  DecodedPng png = test::decodePng(dir.read("list.png"));
  ASSERT_TRUE(png.ok) << png.error;
  EXPECT_EQ(png.width, 640);
  EXPECT_EQ(png.height, 8);
  for (std::uint32_t pixel : png.rgb) ASSERT_EQ(pixel, 0u);
}

TEST(BasviewPng, badLongOptionsUnwritableImagesAndLoadFailuresAreReported) {
  TempDir dir;
  dir.write("GAME.SNA", shortListing().snaFile());
  dir.write("PIC.SCR", std::vector<std::uint8_t>(6912, 0));
  ASSERT_TRUE(std::filesystem::create_directory(dir.file("folder.png")));
  struct Case {
    std::vector<std::string> args;
    long fileSizeLimit;
    std::string_view message;
    std::string reason = {};  // the whole line before the box
  };
  const Case cases[] = {
      {{"GAME.SNA", "--png"}, 0, kBadCommandLineMessage},
      {{"GAME.SNA", "--png="}, 0, kBadCommandLineMessage},
      {{"GAME.SNA", "--png", "a.png", "--scale", "2"}, 0, kBadCommandLineMessage},
      {{"GAME.SNA", "--listing", "a.png"}, 0, kBadCommandLineMessage},
      {{"--png", "a.png"}, 0, kBadCommandLineMessage},
      {{"GAME.SNA", "--png", "missing/a.png"}, 0, kCannotWriteImageMessage,
       "basview: missing/a.png: No such file or directory\n"},
      {{"GAME.SNA", "--png", "folder.png"}, 0, kCannotWriteImageMessage, "basview: folder.png: Is a directory\n"},
      {{"GAME.SNA", "--png", "a.png"}, 100, kCannotWriteImageMessage, "basview: a.png: File too large\n"},
      {{"PIC.SCR", "--png", "a.png"}, 0, kUnknownFormatMessage, "basview: PIC.SCR: a screen, not a snapshot\n"},
      {{"NONE.SNA", "--png", "a.png"}, 0, kUnknownFormatMessage, "basview: NONE.SNA: No such file or directory\n"},
  };
  for (const Case& c : cases) {
    std::string label = c.args.back() + " " + std::string(c.message);
    test::RunResult run = runHeadless(c.args, dir.path(), c.fileSizeLimit);
    EXPECT_NE(run.exitStatus, 0) << label;
    EXPECT_EQ(run.err, c.reason + cp437ToUtf8(errorBoxText(kBasviewBox, c.message))) << label;
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"GAME.SNA", "PIC.SCR", "folder.png"})) << label;
  }
}

}  // namespace
}  // namespace zx::basview
