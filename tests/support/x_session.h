// SPDX-License-Identifier: GPL-3.0-or-later
// A private X server for the window tests: Xvfb on a display number it picks
// itself, the program under test in the background, and the window read back.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct _XDisplay;  // Xlib's connection

namespace zx {
struct IndexedImage;
struct DacColour;
struct Rgb8;
}  // namespace zx

namespace zx::test {

// The full path of a program on PATH, empty when it is not installed.
std::string findOnPath(const std::string& name);

struct WindowPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> rgb;  // 0xRRGGBB, row by row
  std::uint32_t at(int x, int y) const { return rgb[static_cast<std::size_t>(y * width + x)]; }
};

// Where a pixel of a modeWidth x modeHeight mode shows in a window of a given
// size: the middle of the block it is stretched to inside the 4:3 area.
class ModeToWindow {
 public:
  ModeToWindow(int windowWidth, int windowHeight, int modeWidth, int modeHeight);
  int x(int modeX) const { return left_ + (2 * modeX + 1) * width_ / (2 * modeWidth_); }
  int y(int modeY) const { return top_ + (2 * modeY + 1) * height_ / (2 * modeHeight_); }

 private:
  int left_, top_, width_, height_, modeWidth_, modeHeight_;
};

// The picture brought back to a width x height mode: the middle of the block
// each mode pixel was stretched to inside the window's 4:3 area. Empty when
// the picture is.
WindowPicture modePicture(const WindowPicture& window, int width, int height);
// A colour of 6-bit levels as the 8-bit screen shows it, 0xRRGGBB.
std::uint32_t eightBit(DacColour colour);
// A palette colour as 0xRRGGBB.
std::uint32_t packedRgb(Rgb8 colour);
// Whether every 8-bit level of a and b is at most tolerance apart.
bool nearColour(std::uint32_t a, std::uint32_t b, int tolerance);
// How many pixels of a mode picture differ from the frame drawn in memory, as
// its palette shows it, in rows firstRow on (all rows from there when rows is
// negative); every pixel when the sizes differ.
long differingPixels(const WindowPicture& mode, const IndexedImage& expected, int tolerance, int firstRow = 0,
                     int rows = -1);

class XSession {
 public:
  XSession();  // starts Xvfb; check ready()
  ~XSession();
  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;

  bool ready() const { return connection_ != nullptr; }
  const std::string& display() const { return display_; }

  // The id of the first shown window whose title starts with prefix, 0 when
  // none shows within timeoutSeconds.
  unsigned long waitForWindow(const std::string& prefix, int timeoutSeconds);
  // The first shown window whose title starts with prefix, 0 when none does
  // yet; does not wait.
  unsigned long shownWindow(const std::string& prefix);
  bool windowExists(unsigned long window);
  bool windowSize(unsigned long window, int& width, int& height);
  // The window's contents, empty when it is not shown.
  WindowPicture grab(unsigned long window);
  // One pixel of the window, 0xRRGGBB; 0 when it cannot be read.
  std::uint32_t pixel(unsigned long window, int x, int y);
  // Presses a key (an xdotool key name) in the window.
  bool pressKey(unsigned long window, const std::string& keyName);
  bool resize(unsigned long window, int width, int height);
  // Asks the window to close, as a window manager's close button does.
  bool requestClose(unsigned long window);

 private:
  pid_t server_ = -1;
  std::string display_;
  ::_XDisplay* connection_ = nullptr;
  std::string xdotool_;
};

// A program running in the background with its console (standard error) kept.
class Background {
 public:
  Background(const std::string& program, const std::vector<std::string>& args,
             const std::vector<std::string>& env, const std::string& errorFile);
  ~Background();
  pid_t pid() const { return pid_; }
  // The exit status, or -1 when it still runs after timeoutMs.
  int waitForExit(int timeoutMs);
  // User plus system CPU time so far, in clock ticks.
  long cpuTicks() const;

 private:
  pid_t pid_ = -1;
  int status_ = -1;
};

std::string readTextFile(const std::string& path);

// Starts program with env and polls its window (the first shown one whose
// title starts with titlePrefix) every half millisecond until shows(window,
// width, height) says yes. The seconds from just before the start until then,
// or a negative value when it has not shown within ten seconds. The program
// is stopped before it returns.
double secondsUntilShown(XSession& x, const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::string>& env, const std::string& titlePrefix,
                         const std::function<bool(unsigned long window, int width, int height)>& shows);

// Asks done every 20 ms until it says yes or timeoutMs have passed (a window
// can show before its picture is presented); done's last answer.
bool waitUntil(const std::function<bool()>& done, int timeoutMs);

}  // namespace zx::test
