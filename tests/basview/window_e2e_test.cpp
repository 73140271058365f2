// BASVIEW's real window under Xvfb: keys from xdotool, pictures from import,
// compared with what the same run draws on the in-memory display.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#include "basview/entry.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "viewer_support.h"

namespace zx {
namespace {

using namespace std::chrono_literals;
using test::Ram48;

constexpr int kWidth = 640;
constexpr int kHeight = 350;

bool onPath(const char* tool) {
  return std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) == 0;
}

bool exists(const std::string& path) {
  struct stat s;
  return stat(path.c_str(), &s) == 0;
}

std::string runCapture(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
    pclose(p);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

// Asks the window to close the way a window manager does (WM_DELETE_WINDOW).
// libX11 is loaded at run time so the tests need no X development files.
bool sendDeleteWindow(const std::string& display, unsigned long window) {
  void* x11 = dlopen("libX11.so.6", RTLD_NOW);
  if (!x11) return false;
  using OpenDisplay = void* (*)(const char*);
  using InternAtom = unsigned long (*)(void*, const char*, int);
  using SendEvent = int (*)(void*, unsigned long, int, long, void*);
  using Flush = int (*)(void*);
  auto open = reinterpret_cast<OpenDisplay>(dlsym(x11, "XOpenDisplay"));
  auto intern = reinterpret_cast<InternAtom>(dlsym(x11, "XInternAtom"));
  auto send = reinterpret_cast<SendEvent>(dlsym(x11, "XSendEvent"));
  auto flush = reinterpret_cast<Flush>(dlsym(x11, "XFlush"));
  auto closeDisplay = reinterpret_cast<Flush>(dlsym(x11, "XCloseDisplay"));
  void* d = open && intern && send && flush && closeDisplay ? open(display.c_str()) : nullptr;
  if (!d) return false;
  // The layout of XClientMessageEvent inside the 24-long XEvent union.
  struct ClientMessage {
    int type;
    unsigned long serial;
    int sendEvent;
    void* display;
    unsigned long window;
    unsigned long messageType;
    int format;
    long data[5];
  };
  union {
    ClientMessage message;
    long pad[24];
  } event{};
  constexpr int kClientMessage = 33;
  event.message.type = kClientMessage;
  event.message.display = d;
  event.message.window = window;
  event.message.messageType = intern(d, "WM_PROTOCOLS", 0);
  event.message.format = 32;
  event.message.data[0] = static_cast<long>(intern(d, "WM_DELETE_WINDOW", 0));
  event.message.data[1] = 0;  // CurrentTime
  bool sent = send(d, window, 0, 0, &event) != 0;
  flush(d);
  closeDisplay(d);
  return sent;
}

// One Xvfb server for the suite.
class WindowEndToEnd : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!exists(test::binPath("basview")) || !onPath("Xvfb") || !onPath("xdotool") || !onPath("import")) return;
    // Xvfb picks a free display number itself and tells it through a pipe,
    // so parallel test programs never meet on one server.
    int numberPipe[2];
    if (pipe(numberPipe) != 0) return;
    server_ = fork();
    if (server_ == 0) {
      int devNull = ::open("/dev/null", O_WRONLY);
      dup2(devNull, 1), dup2(devNull, 2);
      close(numberPipe[0]);
      std::string fd = std::to_string(numberPipe[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1600x1200x24", "-nolisten", "tcp",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(numberPipe[1]);
    std::string number;
    char c;
    while (read(numberPipe[0], &c, 1) == 1 && c != '\n') number += c;
    close(numberPipe[0]);
    if (number.empty()) return;
    display_ = number;
    display_.insert(0, 1, ':');
    ready_ = true;
  }
  static void TearDownTestSuite() {
    if (server_ > 0) {
      kill(server_, SIGTERM);
      waitpid(server_, nullptr, 0);
      server_ = -1;
    }
  }
  void SetUp() override {
    if (!ready_) GTEST_SKIP() << "needs the basview program, Xvfb, xdotool and ImageMagick's import";
  }
  void TearDown() override {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }

  std::string x(const std::string& command) { return runCapture("DISPLAY=" + display_ + " " + command); }

  void start(const std::vector<std::string>& args) {
    errPath_ = dir_.file("stderr.txt");
    std::string path = test::binPath("basview");
    pid_ = fork();
    if (pid_ == 0) {
      int err = ::open(errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(err, 2);
      setenv("DISPLAY", display_.c_str(), 1);
      unsetenv("WAYLAND_DISPLAY");
      std::vector<char*> argv{path.data()};
      for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(path.c_str(), argv.data());
      _exit(127);
    }
    window_ = x("timeout 10 xdotool search --sync --name BASVIEW 2>/dev/null | head -1");
    ASSERT_FALSE(window_.empty()) << "no BASVIEW window";
    x("xdotool windowfocus --sync " + window_);
  }

  void key(const std::string& name) {
    x("xdotool key " + name);
    std::this_thread::sleep_for(100ms);
  }

  // Exit status, or -1 when the program still runs after the timeout.
  int waitExit(std::chrono::milliseconds timeout = 5000ms) {
    auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(20ms);
    }
    return -1;
  }

  // The window's picture brought back to 640 x 350 pixels, RGB.
  std::vector<std::uint8_t> screenshot() {
    std::string file = dir_.file("shot.rgb");
    x("import -window " + window_ + " -filter point -resize " + std::to_string(kWidth) + "x" +
      std::to_string(kHeight) + "! -depth 8 rgb:" + file);
    std::ifstream in(file, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), {});
  }

  // Share of pixels whose colour differs from the frame drawn in memory, as
  // its palette shows it (6-bit values widened to 8 bits).
  static double mismatch(const std::vector<std::uint8_t>& shot, const FrameBuffer& expected) {
    if (shot.size() != static_cast<std::size_t>(kWidth * kHeight * 3)) return 1.0;
    long wrong = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int px = 0; px < kWidth; ++px) {
        Rgb c = expected.shownColour(expected.pixel(px, y));
        const std::uint8_t* p = &shot[static_cast<std::size_t>((y * kWidth + px) * 3)];
        auto wide = [](int v) { return v << 2 | v >> 4; };
        if (std::abs(p[0] - wide(c.red)) > 4 || std::abs(p[1] - wide(c.green)) > 4 ||
            std::abs(p[2] - wide(c.blue)) > 4)
          ++wrong;
      }
    return static_cast<double>(wrong) / (kWidth * kHeight);
  }

  // Takes pictures until one shows the frame (a slow build may still be
  // drawing) or the time is up; the share of wrong pixels in the last one.
  double settledMismatch(const FrameBuffer& expected, std::vector<std::uint8_t>* last = nullptr) {
    auto end = std::chrono::steady_clock::now() + 10s;
    double wrong = 1.0;
    std::vector<std::uint8_t> shot;
    do {
      shot = screenshot();
      wrong = mismatch(shot, expected);
      if (wrong < kScalingSlack) break;
      std::this_thread::sleep_for(100ms);
    } while (std::chrono::steady_clock::now() < end);
    if (last) *last = std::move(shot);
    return wrong;
  }

  static std::array<std::uint8_t, 3> rgbAt(const std::vector<std::uint8_t>& shot, int px, int y) {
    const std::uint8_t* p = &shot.at(static_cast<std::size_t>((y * kWidth + px) * 3));
    return {p[0], p[1], p[2]};
  }

  // The frames the same run draws at each wait on the in-memory display.
  std::vector<FrameBuffer> expectedFrames(const std::vector<std::string>& args,
                                          std::vector<std::vector<std::uint8_t>> answers) {
    test::ScriptDisplay memory;
    memory.answers = std::move(answers);
    ::testing::internal::CaptureStderr();
    runBasview(memory, args);
    ::testing::internal::GetCapturedStderr();
    return memory.shots;
  }

  std::string snapshot(int lines) {
    Ram48 ram;
    for (int n = 1; n <= lines; ++n) {
      Text text = "\xF5\"LINE ";  // PRINT "LINE n"
      text += std::to_string(n);
      text += '"';
      if (n == 3) text.insert(0, "\x10\x02");  // INK 2 from here on
      ram.addLine(static_cast<std::uint16_t>(n * 10), text);
    }
    std::string path = dir_.file("GAME.SNA");
    dir_.write("GAME.SNA", ram.snaFile());
    return path;
  }

  static constexpr double kScalingSlack = 0.01;
  test::TempDir dir_;
  std::string window_;
  std::string errPath_;
  pid_t pid_ = -1;
  static inline std::string display_;
  static inline pid_t server_ = -1;
  static inline bool ready_ = false;
};

TEST_F(WindowEndToEnd, pagesScrollTurnAndStopWithTheirKeysThenTheProgramEndsWithStatusZero) {
  std::string file = snapshot(100);
  auto frames = expectedFrames({file}, {{'s'}, {'n'}, {'q'}, {' '}});
  ASSERT_EQ(frames.size(), 4u);
  start({file});
  EXPECT_LT(settledMismatch(frames[0]), kScalingSlack) << "first page with title and prompt";
  key("s");
  EXPECT_LT(settledMismatch(frames[1]), kScalingSlack) << "42 rows scrolled, the prompt again";
  key("n");
  EXPECT_LT(settledMismatch(frames[2]), kScalingSlack) << "the last page from the top";
  key("q");
  std::vector<std::uint8_t> closing;
  EXPECT_LT(settledMismatch(frames[3], &closing), kScalingSlack) << "the closing message";
  int brightInFirstCell = 0;  // the R of "Ready.": bright white in the status row
  for (int y = 42 * 8; y < 43 * 8; ++y)
    for (int px = 0; px < 8; ++px) brightInFirstCell += rgbAt(closing, px, y)[0] == 255;
  EXPECT_GT(brightInFirstCell, 10);
  key("space");
  EXPECT_EQ(waitExit(), 0);
}

TEST_F(WindowEndToEnd, optionRDrawsA32ColumnBandAndOptionEKeepsTheStandardColours) {
  std::string file = snapshot(10);
  for (const char* option : {"R", "E"}) {
    SCOPED_TRACE(option);
    auto frames = expectedFrames({file, option}, {{'q'}, {' '}});
    ASSERT_EQ(frames.size(), 2u);
    start({file, option});
    std::vector<std::uint8_t> shot;
    EXPECT_LT(settledMismatch(frames[0], &shot), kScalingSlack);
    if (std::string(option) == "R") {
      EXPECT_EQ(rgbAt(shot, 100, 100), (std::array<std::uint8_t, 3>{0, 0, 0}));    // left of the band
      EXPECT_EQ(rgbAt(shot, 300, 100), (std::array<std::uint8_t, 3>{203, 203, 203}));  // white paper
      EXPECT_EQ(rgbAt(shot, 500, 100), (std::array<std::uint8_t, 3>{0, 0, 0}));    // right of it
    } else {
      // The space between "(S)croll" and "(N)ew": paper of bright black, dark grey here.
      EXPECT_EQ(rgbAt(shot, 8 * 8 + 3, 42 * 8 + 3), (std::array<std::uint8_t, 3>{85, 85, 85}));
    }
    key("q");
    key("space");
    EXPECT_EQ(waitExit(), 0);
  }
}

TEST_F(WindowEndToEnd, closingTheWindowEndsTheProgramWithStatusZero) {
  start({snapshot(100)});
  ASSERT_TRUE(sendDeleteWindow(display_, std::stoul(window_)));
  EXPECT_EQ(waitExit(), 0);
}

TEST_F(WindowEndToEnd, aWaitingPromptSleepsInsteadOfSpinning) {
  start({snapshot(100)});
  auto cpuTicks = [this] {
    std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
    std::string field;
    long ticks = 0;
    for (int i = 1; i <= 15 && stat >> field; ++i)
      if (i == 14 || i == 15) ticks += std::stol(field);
    return ticks;
  };
  long before = cpuTicks();
  std::this_thread::sleep_for(3s);
  long used = cpuTicks() - before;
  // Under 2% of one core over three seconds (100 ticks a second).
  EXPECT_LT(used, 3 * sysconf(_SC_CLK_TCK) * 2 / 100 + 1);
  key("q");
  key("space");
  EXPECT_EQ(waitExit(), 0);
}

TEST(WindowlessRun, withoutADisplayTheDriverFailsWithItsMessage) {
  if (!exists(test::binPath("basview"))) GTEST_SKIP() << "the basview program is not built";
  test::TempDir dir;
  dir.write("GAME.SNA", Ram48().snaFile());
  test::RunOptions options;
  options.unset = {"DISPLAY", "WAYLAND_DISPLAY"};
  auto result = test::runProgram("basview", {dir.file("GAME.SNA")}, options);
  EXPECT_NE(result.exitStatus, 0);
  EXPECT_NE(result.err.find("\nGraphics initialization error!\n\a\a\n"), std::string::npos) << result.err;
}

}  // namespace
}  // namespace zx
