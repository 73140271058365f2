// SPDX-License-Identifier: GPL-3.0-or-later
// picview as a user meets it: a real window under Xvfb, keys from xdotool,
// the window read back and scaled to the 640x200 screen.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "common/colours.h"
#include "common/memory_display.h"
#include "frame/snapshot_input.h"
#include "picview/viewer.h"
#include "screen/screen_image.h"
#include "screen_files.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "support/x_session.h"

namespace zx::picview {
namespace {

using test::Background;
using test::SpectrumScreen;
using test::TempDir;
using test::WindowPicture;
using test::XSession;

// Generous: a loaded machine running the sanitizer build is slow, and a
// passing test returns as soon as the window or the exit is there.
constexpr int kWaitSeconds = 30;
constexpr int kExitMs = 30000;
constexpr int kTolerance = 3;  // 8-bit levels between the DAC scale and the screen

// The standard 16 colours (6-bit), as option C leaves them.
constexpr DacColour kStandardColours[16] = {
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
    {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};

struct Expected {
  int x, y;
  std::uint8_t displayColour;
};

// Places fixed by the renderer for testPattern(): border, the top-left ink
// pixels, every column's paper, the full line of cell (1, 0).
std::vector<Expected> expectedPlaces(std::uint8_t border) {
  std::vector<Expected> places = {
      {0, 0, spectrumColourIndex[0][border]},   {639, 199, spectrumColourIndex[0][border]},
      {63, 100, spectrumColourIndex[0][border]}, {576, 100, spectrumColourIndex[0][border]},
      {64, 4, 1}, {65, 4, 1}, {66, 4, 0}, {64, 12, 1}, {79, 12, 1}, {80, 12, spectrumColourIndex[0][1]}};
  for (int row : {0, 12, 23})
    for (int col = 0; col < 32; ++col) {
      int bright = (col / 8) % 2, paper = col % 8;
      places.push_back({64 + 16 * col + 8, 4 + 8 * row + 4, spectrumColourIndex[bright][paper]});
    }
  return places;
}

std::string mismatches(const WindowPicture& p, const std::vector<Expected>& places, const DacColour* colours) {
  if (p.rgb.empty()) return "no picture";
  WindowPicture mode = test::modePicture(p, 640, 200);
  std::string report;
  for (const Expected& e : places) {
    std::uint32_t want = test::eightBit(colours[e.displayColour]), got = mode.at(e.x, e.y);
    if (!test::nearColour(want, got, kTolerance)) {
      char line[96];
      std::snprintf(line, sizeof line, "(%d,%d): want %06X got %06X\n", e.x, e.y, want, got);
      report += line;
    }
  }
  return report;
}

test::Bytes patternScr() { return test::makeScr(test::machineShowing(test::testPattern())); }

DacColour spectrumShown[16];

class PicviewWindow : public testing::Test {
 protected:
  void SetUp() override {
    for (int bright = 0; bright < 2; ++bright)
      for (int colour = 0; colour < 8; ++colour)
        spectrumShown[spectrumColourIndex[bright][colour]] = spectrumDac[8 * bright + colour];
    if (!x_.ready()) GTEST_SKIP() << "Xvfb or xdotool is not available";
  }

  // Starts picview on a file and waits for its window.
  unsigned long start(const std::string& name, const test::Bytes& bytes,
                      std::vector<std::string> options = {}) {
    dir_.write(name, bytes);
    options.insert(options.begin(), dir_.file(name));
    program_ = std::make_unique<Background>("picview", options, std::vector<std::string>{"DISPLAY=" + x_.display()},
                                            dir_.file("console.txt"));
    return x_.waitForWindow("PICVIEW - ", kWaitSeconds);
  }

  // The picture once it is presented; the window can show before it is drawn.
  std::string pictureMismatches(unsigned long window, const std::vector<Expected>& places, const DacColour* colours) {
    std::string report;
    test::waitUntil([&] { return (report = mismatches(x_.grab(window), places, colours)).empty(); },
                    kWaitSeconds * 1000);
    return report;
  }

  std::string console() { return test::readTextFile(dir_.file("console.txt")); }

  XSession x_;
  TempDir dir_;
  std::unique_ptr<Background> program_;
};

struct KindCase {
  const char* name;
  test::Bytes bytes;
  std::uint8_t border;
  const char* key;
};

TEST_F(PicviewWindow, eachFileKindShowsSpectrumColoursAndOneKeyEndsIt) {
  SpectrumScreen s = test::testPattern();
  const KindCase cases[] = {
      {"PIC.SCR", test::makeScr(test::machineShowing(s)), 0, "a"},
      {"SHOT.SNA", test::makeSna(test::machineShowing(s, 2, 7)), 2, "Escape"},
      {"GAME.Z80", test::makeZ80V1(test::machineShowing(s, 5, 7), false), 5, "Up"},
  };
  for (const KindCase& c : cases) {
    unsigned long window = start(c.name, c.bytes);
    ASSERT_NE(window, 0u) << c.name;
    EXPECT_EQ(pictureMismatches(window, expectedPlaces(c.border), spectrumShown), "") << c.name;
    ASSERT_TRUE(x_.pressKey(window, c.key));
    EXPECT_EQ(program_->waitForExit(kExitMs), 0) << c.name << " after " << c.key;
    EXPECT_EQ(console(), "") << c.name;
  }
}

TEST_F(PicviewWindow, aKeyWithoutACodeIsIgnoredAndAKeypadCursorKeyEndsIt) {
  unsigned long window = start("PIC.SCR", patternScr());
  ASSERT_NE(window, 0u);
  ASSERT_EQ(pictureMismatches(window, expectedPlaces(0), spectrumShown), "");
  ASSERT_TRUE(x_.pressKey(window, "F11"));
  EXPECT_EQ(program_->waitForExit(500), -1) << "F11 has no key code and must not end the wait";
  ASSERT_TRUE(x_.pressKey(window, "KP_Up"));  // keypad 8 without Num Lock: the cursor key
  EXPECT_EQ(program_->waitForExit(kExitMs), 0);
}

TEST_F(PicviewWindow, optionCShowsTheStandardColours) {
  unsigned long window = start("PIC.SCR", patternScr(), {"c"});
  ASSERT_NE(window, 0u);
  EXPECT_EQ(pictureMismatches(window, expectedPlaces(0), kStandardColours), "");
  ASSERT_TRUE(x_.pressKey(window, "space"));
  EXPECT_EQ(program_->waitForExit(kExitMs), 0);
}

TEST_F(PicviewWindow, aResizedWindowKeepsThePictureAtFourToThree) {
  unsigned long window = start("SHOT.SNA", test::makeSna(test::machineShowing(test::testPattern(), 2, 7)));
  ASSERT_NE(window, 0u);
  ASSERT_EQ(pictureMismatches(window, expectedPlaces(2), spectrumShown), "");
  ASSERT_TRUE(x_.resize(window, 1000, 450));  // wide: black bars beside the red border
  EXPECT_EQ(pictureMismatches(window, expectedPlaces(2), spectrumShown), "");
  WindowPicture p = x_.grab(window);
  ASSERT_EQ(p.width, 1000);
  EXPECT_EQ(p.at(5, 225), 0u);
  ASSERT_TRUE(x_.pressKey(window, "q"));
  EXPECT_EQ(program_->waitForExit(kExitMs), 0);
}

TEST_F(PicviewWindow, closingTheWindowIsAUserStop) {
  unsigned long window = start("PIC.SCR", patternScr());
  ASSERT_NE(window, 0u);
  EXPECT_EQ(pictureMismatches(window, expectedPlaces(0), spectrumShown), "");
  ASSERT_TRUE(x_.requestClose(window));
  EXPECT_EQ(program_->waitForExit(kExitMs), 0);
  EXPECT_EQ(console(), "");
}

TEST_F(PicviewWindow, ctrlCInTheWindowIsTheBreakKey) {
  unsigned long window = start("PIC.SCR", patternScr());
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(x_.pressKey(window, "ctrl+c"));
  EXPECT_EQ(program_->waitForExit(kExitMs), 255);
  EXPECT_NE(console().find("Es trat ein Systemfehler Nr.255"), std::string::npos) << console();
}

TEST_F(PicviewWindow, waitingForTheKeySleeps) {
  unsigned long window = start("PIC.SCR", patternScr());
  ASSERT_NE(window, 0u);
  ASSERT_EQ(pictureMismatches(window, expectedPlaces(0), spectrumShown), "");
  const long ticksPerSecond = sysconf(_SC_CLK_TCK);
  long before = program_->cpuTicks();
  std::this_thread::sleep_for(std::chrono::seconds(4));
  long used = program_->cpuTicks() - before;
  // 1% of a core over 4 s is 4 ticks at 100 Hz; a busy wait would take ~400.
  EXPECT_LE(used, ticksPerSecond * 4 / 100) << used << " ticks in 4 s";
  ASSERT_TRUE(x_.pressKey(window, "Return"));
  EXPECT_EQ(program_->waitForExit(kExitMs), 0);
}

// What picview draws for a file: its screen and border from the loader, in
// the Spectrum palette on the in-memory display.
bool drawExpected(const std::string& path, MemoryDisplay& display) {
  auto snapshot = std::make_unique<Snapshot>();
  SnapshotInput input;
  if (!loadSnapshotInput(path, true, *snapshot, input) ||
      !display.enterMode(DisplayMode::k640x200))
    return false;
  placeOnFrame(renderScreen(ScreenBytes(snapshot->ram.data(), kScreenBytes),
                            {.border = pictureBorder(*snapshot, false), .fixedAttribute = pictureAttrP(*snapshot)}),
               display.frame());
  return true;
}

struct ExampleCase {
  const char* file;
  const char* key;
};

TEST_F(PicviewWindow, everyExampleShowsWhatTheRendererDrawsForItAndOneKeyEndsIt) {
  const ExampleCase cases[] = {
      {"SCREEN.SCR", "space"}, {"DEMO1.Z80", "a"},  {"DEMO2.Z80", "Return"},
      {"DEMO3.Z80", "Escape"}, {"DEMO128.Z80", "Up"}, {"DEMO.SNA", "q"},
      {"DEMO.SP", "F1"},       {"DEMOVGA.SP", "7"},  {"DEMO.PRG", "z"},
  };
  for (const ExampleCase& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = std::string(ZX_EXAMPLES_DIR) + "/" + c.file;
    MemoryDisplay expected;
    ASSERT_TRUE(drawExpected(path, expected));
    program_ = std::make_unique<Background>("picview", std::vector<std::string>{path},
                                            std::vector<std::string>{"DISPLAY=" + x_.display()}, dir_.file("console.txt"));
    unsigned long window = x_.waitForWindow("PICVIEW - ", kWaitSeconds);
    ASSERT_NE(window, 0u);
    long wrong = 0;
    test::waitUntil(
        [&] { return (wrong = test::differingPixels(test::modePicture(x_.grab(window), 640, 200), expected.frame(), kTolerance)) == 0; },
        kWaitSeconds * 1000);
    EXPECT_EQ(wrong, 0) << "pixels unlike the in-memory frame";
    ASSERT_TRUE(x_.pressKey(window, c.key));
    EXPECT_EQ(program_->waitForExit(kExitMs), 0) << "after " << c.key;
    EXPECT_EQ(console(), "");
  }
}

TEST(PicviewWithoutDisplay, reportsTheGraphicsErrorAfterTheFileLoaded) {
  TempDir dir;
  dir.write("PIC.SCR", patternScr());
  test::RunOptions noDisplay;
  noDisplay.unset = {"DISPLAY", "WAYLAND_DISPLAY"};
  noDisplay.env = {"SDL_VIDEODRIVER=offscreen"};  // must not be taken as a screen
  test::RunResult run = test::runProgram("picview", {dir.file("PIC.SCR")}, noDisplay);
  EXPECT_NE(run.exitStatus, 0);
  EXPECT_NE(run.err.find("\nGraphics initialization error!\n\a\a\n"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("Cannot load"), std::string::npos);

  test::RunOptions deadServer;
  deadServer.env = {"DISPLAY=:59999"};  // nobody listens there
  deadServer.unset = {"WAYLAND_DISPLAY"};
  run = test::runProgram("picview", {dir.file("PIC.SCR")}, deadServer);
  EXPECT_NE(run.exitStatus, 0);
  EXPECT_EQ(run.err, "picview: no display: the display named by DISPLAY or WAYLAND_DISPLAY cannot be opened; "
                     "--png FILE writes the screen as an image\n" +
                         errorBoxText(kPicviewBox, "Graphics initialization error!"));

  run = test::runProgram("picview", {dir.file("NOPE.SCR")}, noDisplay);
  EXPECT_NE(run.exitStatus, 0);
  EXPECT_NE(run.err.find("\nCannot load data file!\n\a\a\n"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("Graphics"), std::string::npos);
}

}  // namespace
}  // namespace zx::picview
