// SPDX-License-Identifier: GPL-3.0-or-later
#include "x_session.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "common/colours.h"
#include "support/run_program.h"

namespace zx::test {

namespace {

using Clock = std::chrono::steady_clock;

// A window that vanished between two requests is no reason to end the test
// program, which is what Xlib's own handler does.
int ignoreXError(::Display*, XErrorEvent*) { return 0; }

std::string windowTitle(::Display* x, Window w) {
  char* name = nullptr;
  std::string title;
  if (XFetchName(x, w, &name) && name != nullptr) {
    title = name;
    XFree(name);
  }
  return title;
}

bool viewable(::Display* x, Window w) {
  XWindowAttributes attributes{};
  return XGetWindowAttributes(x, w, &attributes) && attributes.map_state == IsViewable;
}

int maskShift(unsigned long mask) {
  int shift = 0;
  while (mask != 0 && (mask & 1) == 0) mask >>= 1, ++shift;
  return shift;
}

}  // namespace

std::string findOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    std::string candidate = dir + "/" + name;
    if (!dir.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

ModeToWindow::ModeToWindow(int windowWidth, int windowHeight, int modeWidth, int modeHeight)
    : width_(windowWidth), height_(windowHeight), modeWidth_(modeWidth), modeHeight_(modeHeight) {
  if (width_ * 3 > height_ * 4) width_ = height_ * 4 / 3;
  else height_ = width_ * 3 / 4;
  left_ = (windowWidth - width_) / 2;
  top_ = (windowHeight - height_) / 2;
}

WindowPicture modePicture(const WindowPicture& window, int width, int height) {
  WindowPicture mode;
  if (window.rgb.empty()) return mode;
  const ModeToWindow place(window.width, window.height, width, height);
  mode.width = width;
  mode.height = height;
  mode.rgb.reserve(static_cast<std::size_t>(width * height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) mode.rgb.push_back(window.at(place.x(x), place.y(y)));
  return mode;
}

std::uint32_t eightBit(DacColour c) { return packedRgb(zx::eightBit(c)); }

std::uint32_t packedRgb(Rgb8 c) { return std::uint32_t{c.red} << 16 | std::uint32_t{c.green} << 8 | c.blue; }

bool nearColour(std::uint32_t a, std::uint32_t b, int tolerance) {
  for (int shift : {16, 8, 0}) {
    int d = static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255);
    if (d > tolerance || d < -tolerance) return false;
  }
  return true;
}

long differingPixels(const WindowPicture& mode, const IndexedImage& expected, int tolerance, int firstRow,
                     int rows) {
  const int width = expected.width, height = expected.height;
  if (mode.width != width || mode.height != height) return static_cast<long>(width) * height;
  const int endRow = rows < 0 ? height : std::min(height, firstRow + rows);
  long wrong = 0;
  for (int y = std::max(firstRow, 0); y < endRow; ++y)
    for (int x = 0; x < width; ++x)
      wrong += !nearColour(mode.at(x, y), packedRgb(expected.palette.at(expected.at(x, y))), tolerance);
  return wrong;
}

std::string readTextFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

double secondsUntilShown(XSession& x, const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::string>& env, const std::string& titlePrefix,
                         const std::function<bool(unsigned long window, int width, int height)>& shows) {
  const auto start = Clock::now();
  Background running(program, args, env, "/dev/null");
  while (Clock::now() - start < std::chrono::seconds(10)) {
    unsigned long window = x.shownWindow(titlePrefix);
    int width = 0, height = 0;
    if (window != 0 && x.windowSize(window, width, height) && shows(window, width, height))
      return std::chrono::duration<double>(Clock::now() - start).count();
    usleep(500);
  }
  return -1;
}

bool waitUntil(const std::function<bool()>& done, int timeoutMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (done()) return true;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

XSession::XSession() {
  std::string xvfb = findOnPath("Xvfb");
  xdotool_ = findOnPath("xdotool");
  if (xvfb.empty() || xdotool_.empty()) return;
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return;
  server_ = fork();
  if (server_ == 0) {
    int devNull = open("/dev/null", O_RDWR);
    dup2(devNull, 0), dup2(devNull, 1), dup2(devNull, 2);
    close(pipeFds[0]);
    std::string fd = std::to_string(pipeFds[1]);
    // -displayfd: the server takes a free display number and writes it there.
    execl(xvfb.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1600x1200x24",
          "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(pipeFds[1]);
  std::string number;
  char c;
  while (read(pipeFds[0], &c, 1) == 1 && c != '\n') number.push_back(c);
  close(pipeFds[0]);
  if (server_ < 0 || number.empty()) return;
  display_ = ":" + number;
  XSetErrorHandler(ignoreXError);
  connection_ = XOpenDisplay(display_.c_str());
}

XSession::~XSession() {
  if (connection_ != nullptr) XCloseDisplay(connection_);
  if (server_ > 0) {
    kill(server_, SIGTERM);
    waitpid(server_, nullptr, 0);
  }
}

unsigned long XSession::waitForWindow(const std::string& prefix, int timeoutSeconds) {
  const auto deadline = Clock::now() + std::chrono::seconds(timeoutSeconds);
  // xdotool waits for the window; the loop only guards against its absence.
  std::string timeout = findOnPath("timeout");
  RunOptions options;
  options.env = {"DISPLAY=" + display_};
  RunResult found = runProgram(timeout, {std::to_string(timeoutSeconds), xdotool_, "search", "--sync",
                                         "--onlyvisible", "--name", "^" + prefix},
                               options);
  if (found.exitStatus != 0) return 0;
  unsigned long window = std::strtoul(found.out.c_str(), nullptr, 10);
  while (window != 0 && !viewable(connection_, window) && Clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return windowTitle(connection_, window).rfind(prefix, 0) == 0 ? window : 0;
}

unsigned long XSession::shownWindow(const std::string& prefix) {
  Window root = DefaultRootWindow(connection_), parent = 0, *children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (!XQueryTree(connection_, root, &root, &parent, &children, &count)) return 0;
  for (unsigned i = 0; i < count && found == 0; ++i)
    if (windowTitle(connection_, children[i]).rfind(prefix, 0) == 0 && viewable(connection_, children[i]))
      found = children[i];
  if (children != nullptr) XFree(children);
  return found;
}

bool XSession::windowExists(unsigned long window) {
  XWindowAttributes attributes{};
  XSync(connection_, False);
  return XGetWindowAttributes(connection_, window, &attributes) != 0;
}

bool XSession::windowSize(unsigned long window, int& width, int& height) {
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(connection_, window, &attributes)) return false;
  width = attributes.width;
  height = attributes.height;
  return true;
}

WindowPicture XSession::grab(unsigned long window) {
  WindowPicture picture;
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(connection_, window, &attributes) || attributes.map_state != IsViewable)
    return picture;
  XImage* image = XGetImage(connection_, window, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (image == nullptr) return picture;
  picture.width = image->width;
  picture.height = image->height;
  picture.rgb.resize(static_cast<std::size_t>(image->width * image->height));
  int rs = maskShift(image->red_mask), gs = maskShift(image->green_mask), bs = maskShift(image->blue_mask);
  for (int y = 0; y < image->height; ++y)
    for (int x = 0; x < image->width; ++x) {
      unsigned long p = XGetPixel(image, x, y);
      auto r = static_cast<std::uint32_t>((p & image->red_mask) >> rs);
      auto g = static_cast<std::uint32_t>((p & image->green_mask) >> gs);
      auto b = static_cast<std::uint32_t>((p & image->blue_mask) >> bs);
      picture.rgb[static_cast<std::size_t>(y * image->width + x)] = r << 16 | g << 8 | b;
    }
  XDestroyImage(image);
  return picture;
}

std::uint32_t XSession::pixel(unsigned long window, int x, int y) {
  XImage* image = XGetImage(connection_, window, x, y, 1, 1, AllPlanes, ZPixmap);
  if (image == nullptr) return 0;
  auto p = static_cast<std::uint32_t>(XGetPixel(image, 0, 0) & 0xFFFFFF);
  XDestroyImage(image);
  return p;
}

bool XSession::pressKey(unsigned long window, const std::string& keyName) {
  RunOptions options;
  options.env = {"DISPLAY=" + display_};
  std::string id = std::to_string(window);
  if (runProgram(xdotool_, {"windowfocus", "--sync", id}, options).exitStatus != 0) return false;
  return runProgram(xdotool_, {"key", keyName}, options).exitStatus == 0;
}

bool XSession::resize(unsigned long window, int width, int height) {
  RunOptions options;
  options.env = {"DISPLAY=" + display_};
  return runProgram(xdotool_, {"windowsize", "--sync", std::to_string(window), std::to_string(width),
                               std::to_string(height)},
                    options)
             .exitStatus == 0;
}

bool XSession::requestClose(unsigned long window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(connection_, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(connection_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  Status sent = XSendEvent(connection_, window, False, NoEventMask, &event);
  XSync(connection_, False);
  return sent != 0;
}

Background::Background(const std::string& program, const std::vector<std::string>& args,
                       const std::vector<std::string>& env, const std::string& errorFile) {
  std::string path = binPath(program);
  pid_ = fork();
  if (pid_ != 0) return;
  int devNull = open("/dev/null", O_RDWR);
  int err = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  dup2(devNull, 0), dup2(devNull, 1), dup2(err, 2);
  // The window belongs on the private X server, never on a desktop's Wayland.
  unsetenv("WAYLAND_DISPLAY");
  for (const auto& entry : env) putenv(strdup(entry.c_str()));
  std::vector<char*> argv{path.data()};
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execv(path.c_str(), argv.data());
  _exit(127);
}

Background::~Background() {
  if (pid_ > 0 && status_ < 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

int Background::waitForExit(int timeoutMs) {
  if (status_ >= 0 || pid_ <= 0) return status_;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return status_;
    }
    if (Clock::now() >= deadline) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

long Background::cpuTicks() const {
  std::string stat = readTextFile("/proc/" + std::to_string(pid_) + "/stat");
  // Fields after the parenthesised name: state is field 3, utime 14, stime 15.
  std::size_t close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int n = 3; n <= 15 && fields >> field; ++n) {
    if (n == 14) utime = std::stol(field);
    if (n == 15) stime = std::stol(field);
  }
  return utime + stime;
}

}  // namespace zx::test
