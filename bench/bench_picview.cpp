// The screen renderer into memory, and picview end to end: from the program's
// start until its window under Xvfb shows the finished picture.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "common/memory_display.h"
#include "picview/screen_renderer.h"

namespace {

using Clock = std::chrono::steady_clock;

std::vector<std::uint8_t> busyScreen() {
  std::vector<std::uint8_t> screen(6912);
  for (std::size_t i = 0; i < 6144; ++i) screen[i] = static_cast<std::uint8_t>(i * 37 + i / 256);
  for (std::size_t i = 6144; i < 6912; ++i) screen[i] = static_cast<std::uint8_t>(i * 13);
  return screen;
}

void BM_drawSpectrumScreen(benchmark::State& state) {
  zx::MemoryDisplay display;
  display.enterMode(zx::DisplayMode::k640x200);
  std::vector<std::uint8_t> screen = busyScreen();
  for (auto _ : state) {
    zx::drawSpectrumScreen(display, zx::ScreenBitmap(screen.data(), 6144),
                           zx::ScreenAttributes(screen.data() + 6144, 768), false, true, 7, 63, 3, 1, 0, 2);
    benchmark::DoNotOptimize(display.pixels().data());
  }
}
BENCHMARK(BM_drawSpectrumScreen)->Unit(benchmark::kMicrosecond);

// One Xvfb for all runs, on a display number it picks itself.
struct XServer {
  pid_t pid = -1;
  std::string display;
  ::Display* x = nullptr;
  XServer() {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid = fork();
    if (pid == 0) {
      int devNull = open("/dev/null", O_RDWR);
      dup2(devNull, 0), dup2(devNull, 1), dup2(devNull, 2);
      close(fds[0]);
      std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1600x1200x24", "-nolisten", "tcp",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number.push_back(c);
    close(fds[0]);
    if (number.empty()) return;
    display = ":" + number;
    XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
    x = XOpenDisplay(display.c_str());
  }
  ~XServer() {
    if (x) XCloseDisplay(x);
    if (pid > 0) kill(pid, SIGTERM), waitpid(pid, nullptr, 0);
  }
};

Window findShownWindow(::Display* x, const char* prefix) {
  Window root = DefaultRootWindow(x), parent, *children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (!XQueryTree(x, root, &root, &parent, &children, &count)) return 0;
  for (unsigned i = 0; i < count && found == 0; ++i) {
    char* name = nullptr;
    XWindowAttributes a{};
    if (XFetchName(x, children[i], &name) && name && std::strncmp(name, prefix, std::strlen(prefix)) == 0 &&
        XGetWindowAttributes(x, children[i], &a) && a.map_state == IsViewable)
      found = children[i];
    if (name) XFree(name);
  }
  if (children) XFree(children);
  return found;
}

unsigned long pixelAt(::Display* x, Window w, int px, int py) {
  XImage* image = XGetImage(x, w, px, py, 1, 1, AllPlanes, ZPixmap);
  if (!image) return 0;
  unsigned long p = XGetPixel(image, 0, 0) & 0xFFFFFF;
  XDestroyImage(image);
  return p;
}

// Yellow paper everywhere but a cyan last cell: both show only once the
// whole picture is on the screen.
void BM_windowShowsPicture(benchmark::State& state) {
  static XServer server;
  if (server.x == nullptr) {
    state.SkipWithError("Xvfb is not available");
    return;
  }
  std::vector<std::uint8_t> screen(6912, 0);
  for (std::size_t i = 6144; i < 6912; ++i) screen[i] = 6 << 3;
  screen[6911] = 5 << 3;
  char dir[] = "/tmp/bench-picview-XXXXXX";
  if (!mkdtemp(dir)) return;
  std::string file = std::string(dir) + "/PIC.SCR";
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(screen.data()), 6912);
  std::string program = std::string(ZX_BIN_DIR) + "/picview";
  std::string displayEntry = "DISPLAY=" + server.display;
  // Spectrum yellow (52,52,0) and cyan (0,53,53) on the 8-bit screen.
  const unsigned long yellow = 0xD3D300, cyan = 0x00D7D7;
  for (auto _ : state) {
    auto start = Clock::now();
    pid_t pid = fork();
    if (pid == 0) {
      int devNull = open("/dev/null", O_RDWR);
      dup2(devNull, 0), dup2(devNull, 1), dup2(devNull, 2);
      putenv(displayEntry.data());
      execl(program.c_str(), "picview", file.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    bool shown = false;
    while (!shown && Clock::now() - start < std::chrono::seconds(10)) {
      Window w = findShownWindow(server.x, "PICVIEW - ");
      XWindowAttributes a{};
      if (w != 0 && XGetWindowAttributes(server.x, w, &a)) {
        // Top-left cell and bottom-right cell of the 512x192 picture area.
        int x1 = (63 + 4) * a.width / 640, y1 = (3 + 4) * a.height / 200;
        int x2 = (574 - 4) * a.width / 640, y2 = (194 - 4) * a.height / 200;
        shown = pixelAt(server.x, w, x1, y1) == yellow && pixelAt(server.x, w, x2, y2) == cyan;
      }
      if (!shown) usleep(500);
    }
    auto elapsed = std::chrono::duration<double>(Clock::now() - start);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    if (!shown) {
      state.SkipWithError("the picture did not show");
      break;
    }
    state.SetIterationTime(elapsed.count());
  }
  unlink(file.c_str());
  rmdir(dir);
}
BENCHMARK(BM_windowShowsPicture)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
