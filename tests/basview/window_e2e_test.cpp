// SPDX-License-Identifier: GPL-3.0-or-later
// BASVIEW's real window under Xvfb: keys from xdotool, the window read back,
// compared with what the same run draws on the in-memory display.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "basview/basview.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "support/x_session.h"
#include "viewer_support.h"

namespace zx::basview {
namespace {

using namespace std::chrono_literals;
using test::ListingRam;
using test::WindowPicture;

constexpr int kWidth = 640;
constexpr int kHeight = 350;
// Generous: a loaded machine running the sanitizer build is slow, and a
// passing test returns as soon as the picture or the exit is there.
constexpr int kWaitSeconds = 30;
constexpr int kTolerance = 4;  // 8-bit levels between the DAC scale and the screen

bool exists(const std::string& path) {
  struct stat s;
  return stat(path.c_str(), &s) == 0;
}

// One Xvfb server for the suite.
class WindowEndToEnd : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!exists(test::binPath("basview"))) return;
    x_ = std::make_unique<test::XSession>();
  }
  static void TearDownTestSuite() { x_.reset(); }
  void SetUp() override {
    if (!x_ || !x_->ready()) GTEST_SKIP() << "needs the basview program, Xvfb and xdotool";
  }
  void TearDown() override { program_.reset(); }

  void start(const std::vector<std::string>& args, std::vector<std::string> env = {}) {
    env.push_back("DISPLAY=" + x_->display());
    program_ = std::make_unique<test::Background>("basview", args, env, dir_.file("stderr.txt"));
    window_ = x_->waitForWindow("BASVIEW", kWaitSeconds);
    ASSERT_NE(window_, 0u) << "no BASVIEW window";
  }

  void key(const std::string& name) {
    x_->pressKey(window_, name);
    std::this_thread::sleep_for(100ms);
  }

  // Exit status, or -1 when the program still runs after the timeout.
  int waitExit() { return program_->waitForExit(kWaitSeconds * 1000); }
  // What the program wrote to its console, to tell why it ended as it did.
  std::string console() const { return test::readTextFile(dir_.file("stderr.txt")); }

  // The window's picture brought back to 640 x 350 pixels.
  WindowPicture screenshot() { return test::modePicture(x_->grab(window_), kWidth, kHeight); }

  // Takes pictures until one shows the frame (a slow build may still be
  // drawing) or the time is up: under 1% of all pixels wrong, and none in the
  // status row, whose text has fewer pixels than that share. The scaled
  // window gives every pixel back exactly; the share is slack for the listing.
  ::testing::AssertionResult settledOn(const IndexedImage& expected, WindowPicture* last = nullptr) {
    long wrong = 0, wrongInStatus = 0;
    WindowPicture shot;
    bool shown = test::waitUntil(
        [&] {
          shot = screenshot();
          wrong = test::differingPixels(shot, expected, kTolerance);
          // The status row: title, prompt, closing message.
          wrongInStatus = test::differingPixels(shot, expected, kTolerance, kStatusTop, 8);
          return wrong < kScalingSlack * kWidth * kHeight && wrongInStatus == 0;
        },
        kWaitSeconds * 1000);
    if (last) *last = std::move(shot);
    if (shown) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << wrong << " of " << kWidth * kHeight << " pixels differ, "
                                         << wrongInStatus << " of them in the status row";
  }

  // The frames the same run draws at each wait on the in-memory display.
  std::vector<IndexedImage> expectedFrames(const std::vector<std::string>& args,
                                          std::vector<std::vector<std::uint8_t>> answers) {
    test::ScriptDisplay memory;
    memory.answers = std::move(answers);
    ::testing::internal::CaptureStderr();
    runBasview(memory, args);
    ::testing::internal::GetCapturedStderr();
    return memory.shots;
  }

  std::string snapshot(int lines, bool flashing = false) {
    ListingRam ram;
    for (int n = 1; n <= lines; ++n) {
      Text text = "\xF5\"LINE ";  // PRINT "LINE n"
      text += std::to_string(n);
      text += '"';
      if (n == 3) text.insert(0, "\x10\x02");  // INK 2 from here on
      if (n == 5 && flashing) text.insert(0, "\x12\x01");  // FLASH 1 from here on
      ram.addLine(static_cast<std::uint16_t>(n * 10), text);
    }
    std::string path = dir_.file("GAME.SNA");
    dir_.write("GAME.SNA", ram.snaFile());
    return path;
  }

  static constexpr double kScalingSlack = 0.01;
  static constexpr int kStatusTop = 42 * 8;  // pixel rows 336 to 343
  test::TempDir dir_;
  unsigned long window_ = 0;
  std::unique_ptr<test::Background> program_;
  static inline std::unique_ptr<test::XSession> x_;
};

TEST_F(WindowEndToEnd, pagesScrollTurnAndStopWithTheirKeysThenTheProgramEndsWithStatusZero) {
  // A key sent to the window, the letter the in-memory run answers instead,
  // the frame it leads to. A cursor key comes as 0 and its scan code, and the
  // prompt skips the 0: Up (72) is an H and scrolls, Page Down (81) is a Q.
  // They go to the prompt before the short last page, where S, N and Q each
  // leave a different frame. With option P a full page beeps and waits for a
  // key without a prompt; the beep plays on SDL's silent dummy device, or is
  // a silent wait when no audio driver opens. Esc there comes while the rest
  // of a row is blanked, so the blanked window beeps once more before the end.
  struct Step {
    const char* key;
    std::uint8_t letter;
    const char* shows;
  };
  struct Run {
    const char* name;
    std::vector<std::string> options;
    std::vector<std::string> env;
    std::vector<Step> steps;
  };
  const Step scroll = {"s", 's', "42 rows scrolled, the prompt again"};
  const std::vector<Step> printerPages = {{"space", ' ', "after the beep, the second page from the top"},
                                          {"Escape", 27, "its last row blanked, the beep again"},
                                          {"a", 'a', "the closing message"}};
  const std::vector<Run> runs = {
      {"N", {}, {}, {scroll, {"n", 'n', "the last page from the top"}, {"q", 'q', "the closing message"}}},
      {"Up", {}, {}, {scroll, {"Up", 's', "Up scrolls in the last lines as S does, then the closing message"}}},
      {"Page Down", {}, {}, {scroll, {"Next", 'q', "Page Down stops as Q does: the closing message"}}},
      {"P, dummy audio", {"P"}, {"SDL_AUDIODRIVER=dummy"}, printerPages},
      {"P, no audio", {"P"}, {"SDL_AUDIODRIVER=no-such-driver"}, printerPages},
  };
  std::string file = snapshot(100);
  for (const Run& run : runs) {
    SCOPED_TRACE(run.name);
    std::vector<std::string> args{file};
    args.insert(args.end(), run.options.begin(), run.options.end());
    std::vector<std::vector<std::uint8_t>> answers;
    for (const Step& step : run.steps) answers.push_back({step.letter});
    answers.push_back({' '});
    auto frames = expectedFrames(args, answers);
    ASSERT_EQ(frames.size(), run.steps.size() + 1);
    start(args, run.env);
    EXPECT_TRUE(settledOn(frames[0])) << "first page";
    WindowPicture closing;
    for (std::size_t i = 0; i < run.steps.size(); ++i) {
      key(run.steps[i].key);
      EXPECT_TRUE(settledOn(frames[i + 1], &closing)) << run.steps[i].shows;
    }
    ASSERT_EQ(closing.width, kWidth) << "no picture of the window";
    int brightInFirstCell = 0;  // the R of "Ready.": bright white in the status row
    for (int y = kStatusTop; y < kStatusTop + 8; ++y)
      for (int px = 0; px < 8; ++px) brightInFirstCell += closing.at(px, y) >> 16 == 255;
    EXPECT_GT(brightInFirstCell, 10);
    key("space");
    EXPECT_EQ(waitExit(), 0) << console();
  }
}

TEST_F(WindowEndToEnd, optionRDrawsA32ColumnBandAndOptionEKeepsTheStandardColours) {
  std::string file = snapshot(10);
  for (const char* option : {"R", "E"}) {
    SCOPED_TRACE(option);
    auto frames = expectedFrames({file, option}, {{'q'}, {' '}});
    ASSERT_EQ(frames.size(), 2u);
    start({file, option});
    WindowPicture shot;
    EXPECT_TRUE(settledOn(frames[0], &shot));
    if (std::string(option) == "R") {
      EXPECT_EQ(shot.at(100, 100), 0x000000u);  // left of the band
      EXPECT_EQ(shot.at(300, 100), 0xCBCBCBu);  // white paper
      EXPECT_EQ(shot.at(500, 100), 0x000000u);  // right of it
    } else {
      // The space between "(S)croll" and "(N)ew": paper of bright black, dark grey here.
      EXPECT_EQ(shot.at(8 * 8 + 3, 42 * 8 + 3), 0x555555u);
    }
    key("q");
    key("space");
    EXPECT_EQ(waitExit(), 0) << console();
  }
}

TEST_F(WindowEndToEnd, closingTheWindowEndsTheProgramWithStatusZero) {
  start({snapshot(100)});
  ASSERT_TRUE(x_->requestClose(window_));
  EXPECT_EQ(waitExit(), 0) << console();
}

#if defined(__SANITIZE_ADDRESS__)
constexpr long kWaitingCpuPercent = 10;
#else
constexpr long kWaitingCpuPercent = 2;
#endif

TEST_F(WindowEndToEnd, aWaitingPromptSleepsInsteadOfSpinning) {
  start({snapshot(100, true)});  // flashing cells: the wait wakes every half second
  long before = program_->cpuTicks();
  std::this_thread::sleep_for(3s);
  long used = program_->cpuTicks() - before;
  // Under 2% of one core over three seconds (100 ticks a second); a spinning
  // wait would take nearly all of it. Under the sanitizers each flash's
  // redraw costs several times as much, so the bound there is 10%.
  EXPECT_LT(used, 3 * sysconf(_SC_CLK_TCK) * kWaitingCpuPercent / 100 + 1);
  key("q");
  key("space");
  EXPECT_EQ(waitExit(), 0) << console();
}

TEST_F(WindowEndToEnd, everySnapshotExampleShowsItsFirstPageAndTheClosingMessageThenEndsWithStatusZero) {
  for (const char* name : {"DEMO1.Z80", "DEMO2.Z80", "DEMO3.Z80", "DEMO128.Z80", "DEMO.SNA", "DEMO.SP",
                           "DEMOVGA.SP", "DEMO.PRG"}) {
    SCOPED_TRACE(name);
    const std::string file = std::string(ZX_EXAMPLES_DIR) + "/" + name;
    auto frames = expectedFrames({file}, {{'q'}, {' '}});
    ASSERT_EQ(frames.size(), 2u);
    start({file});
    EXPECT_TRUE(settledOn(frames[0])) << "first page with title and prompt";
    key("q");
    EXPECT_TRUE(settledOn(frames[1])) << "the closing message";
    key("space");
    EXPECT_EQ(waitExit(), 0) << console();
  }
}

TEST(WindowlessRun, withoutADisplayTheDriverFailsWithItsMessage) {
  if (!exists(test::binPath("basview"))) GTEST_SKIP() << "the basview program is not built";
  test::TempDir dir;
  dir.write("GAME.SNA", ListingRam().snaFile());
  test::RunOptions options;
  options.unset = {"DISPLAY", "WAYLAND_DISPLAY"};
  auto result = test::runProgram("basview", {dir.file("GAME.SNA")}, options);
  EXPECT_NE(result.exitStatus, 0);
  EXPECT_NE(result.err.find("\nGraphics initialization error!\n\a\a\n"), std::string::npos) << result.err;
}

}  // namespace
}  // namespace zx::basview
