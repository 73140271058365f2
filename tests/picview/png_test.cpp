// SPDX-License-Identifier: GPL-3.0-or-later
// PICVIEW --png, end to end with no display: the built program's image against
// the window the same run draws in memory.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/colours.h"
#include "picview/viewer.h"
#include "screen_files.h"
#include "support/png_read.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "support/x_session.h"

namespace zx::picview {
namespace {

using test::DecodedPng;
using test::RecordingDisplay;
using test::TempDir;

// The window's picture: 512x192 from (63, 3), two screen pixels per Spectrum pixel.
constexpr int kWindowX0 = 64;
constexpr int kWindowY0 = 4;
constexpr int kImageWidth = 320;
constexpr int kImageHeight = 240;
constexpr int kBorderX = 32;
constexpr int kBorderY = 24;

test::RunResult runHeadless(const std::vector<std::string>& args, const std::string& cwd, long fileSizeLimit = 0) {
  return test::runProgram("picview", args,
                          {.cwd = cwd, .unset = {"DISPLAY", "WAYLAND_DISPLAY"}, .fileSizeLimit = fileSizeLimit});
}

// What the window shows for the same words, drawn in memory by the library.
RecordingDisplay windowFor(const std::vector<std::string>& words) {
  RecordingDisplay display;
  display.pressKey(' ');
  testing::internal::CaptureStderr();
  int status = runPicview(words, [&](const std::string&) -> Display* { return &display; });
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 0);
  return display;
}

DecodedPng imageIn(const TempDir& dir, const std::string& name) {
  return test::decodePng(dir.read(name));
}

// Every image pixel is the window's pixel at its Spectrum position, or the
// window's border around the picture; each a scale x scale square.
::testing::AssertionResult imageIsWindowSampled(const DecodedPng& png, const RecordingDisplay& window, int scale) {
  if (!png.ok) return ::testing::AssertionFailure() << "not a PNG: " << png.error;
  if (png.width != kImageWidth * scale || png.height != kImageHeight * scale)
    return ::testing::AssertionFailure() << png.width << "x" << png.height;
  auto shown = [&](int x, int y) {
    return test::packedRgb(window.shownAtKey.at(window.pixelsAtKey[static_cast<std::size_t>(y * 640 + x)]));
  };
  const std::uint32_t border = shown(0, 0);
  for (int y = 0; y < png.height; ++y)
    for (int x = 0; x < png.width; ++x) {
      int sx = x / scale - kBorderX, sy = y / scale - kBorderY;
      bool inPicture = sx >= 0 && sx < 256 && sy >= 0 && sy < 192;
      std::uint32_t want = inPicture ? shown(kWindowX0 + 2 * sx, kWindowY0 + sy) : border;
      if (png.at(x, y) != want)
        return ::testing::AssertionFailure() << "pixel " << x << "," << y << ": " << std::hex << png.at(x, y)
                                             << " instead of " << want;
    }
  return ::testing::AssertionSuccess();
}

TEST(PicviewPng, everyExampleEqualsTheWindowAtTheSpectrumPixelsWithAndWithoutScale) {
  const char* examples[] = {"SCREEN.SCR", "DEMO.SNA", "DEMO1.Z80", "DEMO2.Z80", "DEMO3.Z80",
                            "DEMO128.Z80", "DEMO.SP", "DEMOVGA.SP", "DEMO.PRG"};
  struct Case {
    std::vector<std::string> letters;
    std::vector<std::string> scaleWords;
    int scale;
  };
  const Case cases[] = {
      {{}, {}, 1},
      {{}, {"--scale", "3"}, 3},
      {{"A"}, {"--scale=2"}, 2},
      {{"P"}, {}, 1},
      {{"C"}, {"--scale", "1"}, 1},
  };
  for (const char* example : examples) {
    const std::string file = std::string(ZX_EXAMPLES_DIR) + "/" + example;
    for (const Case& c : cases) {
      TempDir dir;
      std::vector<std::string> words{file};
      words.insert(words.end(), c.letters.begin(), c.letters.end());
      RecordingDisplay window = windowFor(words);
      words.insert(words.end(), {"--png", "out.png"});
      words.insert(words.end(), c.scaleWords.begin(), c.scaleWords.end());
      test::RunResult run = runHeadless(words, dir.path());
      std::string label = std::string(example) + (c.letters.empty() ? "" : " " + c.letters[0]) + " x" +
                          std::to_string(c.scale);
      ASSERT_EQ(run.exitStatus, 0) << label << run.err;
      EXPECT_EQ(run.err, "") << label;
      EXPECT_EQ(run.out, "") << label;
      EXPECT_TRUE(imageIsWindowSampled(imageIn(dir, "out.png"), window, c.scale)) << label;
      EXPECT_EQ(dir.entries(), std::vector<std::string>{"out.png"}) << label;
    }
  }
}

TEST(PicviewPng, theBorderColourSurroundsThePictureInTheColoursOfTheLetters) {
  TempDir dir;
  // Red border (2), the test pattern: cell (0, 0) blue ink, top-left pixel set, on black.
  dir.write("RED.SNA", test::makeSna(test::machineShowing(test::testPattern(), 2)));
  struct Case {
    const char* letters;
    std::uint32_t border, topLeftInk;
  };
  const Case cases[] = {
      {"", 0xDF0000, 0x0000A2},  // the Spectrum's red 55 and blue 40, on 8 bits
      {"C", 0xAA0000, 0x0000AA},  // the standard red and blue
      {"P", 0x000000, 0xFFFFFF},
  };
  for (const Case& c : cases) {
    std::vector<std::string> words{"RED.SNA", "--png", "red.png"};
    if (*c.letters) words.push_back(c.letters);
    test::RunResult run = runHeadless(words, dir.path());
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    DecodedPng png = imageIn(dir, "red.png");
    ASSERT_TRUE(png.ok) << png.error;
    for (auto [x, y] : {std::pair{0, 0}, {319, 239}, {31, 100}, {288, 100}, {100, 23}, {100, 216}})
      EXPECT_EQ(png.at(x, y), c.border) << c.letters << " " << x << "," << y;
    EXPECT_EQ(png.at(32, 24), c.topLeftInk) << c.letters;
    EXPECT_EQ(png.at(33, 24), 0x000000u) << c.letters;  // black paper of column 0
  }
}

TEST(PicviewPng, optionBTakesTheBorderTheFileStoresAndBordcrWhereItStoresNone) {
  TempDir dir;
  test::MachineState machine = test::machineShowing(test::testPattern(), 2);  // BORDCR: red
  machine.border = 5;  // what the file stores: cyan, set by the game, not by BORDER
  std::vector<std::uint8_t> sna = test::makeSna(machine);
  ASSERT_EQ(sna[26], 5);  // .SNA byte 26: the border
  dir.write("SHOT.SNA", sna);
  dir.write("SHOT.Z80", test::makeZ80V1(machine, true));
  dir.write("SHOT.SP", test::makeSpectrumSp(machine));
  dir.write("SHOT.SEM", test::makeSem(machine));  // these three store no border
  dir.write("SHOT.PRG", test::makePrg(machine));
  dir.write("SHOT.SCR", test::makeScr(machine));
  const std::uint32_t red = test::eightBit(spectrumDac[2]), cyan = test::eightBit(spectrumDac[5]);
  struct Case {
    const char* file;
    const char* letters;
    std::uint32_t border;
  };
  const Case cases[] = {
      {"SHOT.SNA", "", red},       {"SHOT.SNA", "B", cyan}, {"SHOT.SNA", "/b", cyan},
      {"SHOT.SNA", "BB", cyan},    {"SHOT.Z80", "", red},   {"SHOT.Z80", "B", cyan},
      {"SHOT.SP", "", red},        {"SHOT.SP", "b", cyan},  {"SHOT.SEM", "B", red},
      {"SHOT.PRG", "B", red},      {"SHOT.SCR", "B", 0x000000},
  };
  for (const Case& c : cases) {
    std::vector<std::string> words{c.file, "--png", "out.png"};
    if (*c.letters) words.push_back(c.letters);
    test::RunResult run = runHeadless(words, dir.path());
    std::string label = std::string(c.file) + " " + c.letters;
    ASSERT_EQ(run.exitStatus, 0) << label << run.err;
    DecodedPng png = imageIn(dir, "out.png");
    ASSERT_TRUE(png.ok) << label << png.error;
    for (auto [x, y] : {std::pair{0, 0}, {319, 239}, {31, 100}, {288, 100}})
      EXPECT_EQ(png.at(x, y), c.border) << label << " " << x << "," << y;
    // The letter changes the border alone: the picture is the same.
    EXPECT_EQ(png.at(32, 24), test::eightBit(spectrumDac[1])) << label;  // cell (0, 0): blue ink
  }
}

TEST(PicviewPng, longOptionsCountForNoLetterWhereverTheyStand) {
  TempDir dir;
  dir.write("PIC.SCR", test::makeScr(test::machineShowing(test::testPattern())));
  RecordingDisplay plain = windowFor({dir.file("PIC.SCR")});
  // "pac.png" holds P, A and C: as letters they would change every flag.
  const std::vector<std::string> cases[] = {
      {"--png", "pac.png", "PIC.SCR"},
      {"PIC.SCR", "--png=pac.png"},
      {"--scale", "1", "PIC.SCR", "--png", "pac.png"},
  };
  for (const auto& words : cases) {
    test::RunResult run = runHeadless(words, dir.path());
    ASSERT_EQ(run.exitStatus, 0) << words[0] << run.err;
    EXPECT_TRUE(imageIsWindowSampled(imageIn(dir, "pac.png"), plain, 1)) << words[0] << " " << words[1];
  }
}

TEST(PicviewPng, aLongOptionWithoutItsValueOrUnknownIsAnInvalidCommandLine) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"PIC.SCR", "--png"}, ""},
      {{"PIC.SCR", "--png="}, ""},
      {{"PIC.SCR", "--pngfile", "a.png"}, ""},
      {{"PIC.SCR", "--png", "a.png", "--border", "1"}, ""},
      {{"PIC.SCR", "--scale", "2"}, "picview: --scale 2: a scale needs --png FILE or --gif FILE\n"},
      {{"PIC.SCR", "--png", "a.png", "--scale", "0"}, "picview: --scale 0: the scale is 1 to 8\n"},
      {{"PIC.SCR", "--png", "a.png", "--scale", "9"}, "picview: --scale 9: the scale is 1 to 8\n"},
      {{"PIC.SCR", "--png", "a.png", "--scale=2x"}, "picview: --scale 2x: the scale is 1 to 8\n"},
      {{"PIC.SCR", "--png", "a.png", "--scale", ""}, ""},
      {{"PIC.SCR", "--png", "a.png", "--format=tap"},
       "picview: --format tap: the formats are z80, sna, sp, sem, prg, szx, scr\n"},
      {{"--png", "a.png"}, ""},  // no file name left
  };
  for (const auto& [words, reason] : cases) {
    TempDir dir;
    dir.write("PIC.SCR", test::makeScr(test::machineShowing(test::testPattern())));
    test::RunResult run = runHeadless(words, dir.path());
    std::string label = words.back();
    EXPECT_NE(run.exitStatus, 0) << label;
    EXPECT_EQ(run.err, reason + errorBoxText(kPicviewBox, "Invalid command line parameters!")) << label;
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"PIC.SCR"}) << label;
  }
}

TEST(PicviewPng, anImageThatCannotBeWrittenIsReportedAndLeavesNoFile) {
  TempDir dir;
  dir.write("PIC.SCR", test::makeScr(test::machineShowing(test::testPattern())));
  dir.write("OLD.PNG", std::string("old picture"));
  ASSERT_TRUE(std::filesystem::create_directory(dir.file("folder.png")));
  struct Case {
    const char* target;
    long fileSizeLimit;  // a disk that fills part way
    const char* reason;  // the system's, before the box
  };
  const Case cases[] = {{"missing/pic.png", 0, "No such file or directory"},
                        {"folder.png", 0, "Is a directory"},
                        {"OLD.PNG", 100, "File too large"},
                        {"new.png", 100, "File too large"}};
  for (const Case& c : cases) {
    test::RunResult run = runHeadless({"PIC.SCR", "--png", c.target}, dir.path(), c.fileSizeLimit);
    EXPECT_NE(run.exitStatus, 0) << c.target;
    EXPECT_EQ(run.err, "picview: " + std::string(c.target) + ": " + c.reason + "\n" +
                           errorBoxText(kPicviewBox, "Cannot write image file!"))
        << c.target;
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"OLD.PNG", "PIC.SCR", "folder.png"})) << c.target;
  }
  EXPECT_EQ(dir.read("OLD.PNG"), std::vector<std::uint8_t>({'o', 'l', 'd', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'}));
}

TEST(PicviewPng, aFileThatCannotBeLoadedIsReportedAsTodayAndNoImageIsMade) {
  TempDir dir;
  dir.write("SHORT.SCR", std::vector<std::uint8_t>(6911, 0));
  dir.write("GAME.TAP", std::vector<std::uint8_t>(6912, 0));
  dir.write("GAME.TXT", std::vector<std::uint8_t>(6912, 0));
  const std::pair<const char*, const char*> cases[] = {
      {"SHORT.SCR", "picview: SHORT.SCR: wrong size: the file holds 6911 bytes\n"},
      {"MISSING.SNA", "picview: MISSING.SNA: No such file or directory\n"},
      {"GAME.TAP", "picview: GAME.TAP: no screen on this tape\n"},
      {"GAME.TXT", "picview: GAME.TXT: no format has this extension\n"},
      // A missing file is told as missing, whatever its extension.
      {"MISSING.TAP", "picview: MISSING.TAP: No such file or directory\n"},
      {"-", "picview: -: standard input needs --format=NAME (z80, sna, sp, sem, prg, szx, scr)\n"},
  };
  for (const auto& [name, reason] : cases) {
    test::RunResult run = runHeadless({name, "--png", "out.png"}, dir.path());
    EXPECT_NE(run.exitStatus, 0) << name;
    EXPECT_EQ(run.err, reason + errorBoxText(kPicviewBox, "Cannot load data file!")) << name;
    EXPECT_FALSE(dir.exists("out.png")) << name;
  }
}

}  // namespace
}  // namespace zx::picview
