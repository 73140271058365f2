// A private X server for the window tests: Xvfb on a display number it picks
// itself, the program under test in the background, and the window read back.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct _XDisplay;  // Xlib's connection

namespace zx::test {

// The full path of a program on PATH, empty when it is not installed.
std::string findOnPath(const std::string& name);

struct WindowPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> rgb;  // 0xRRGGBB, row by row
  std::uint32_t at(int x, int y) const { return rgb[static_cast<std::size_t>(y * width + x)]; }
};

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
  bool windowExists(unsigned long window);
  // The window's contents, empty when it is not shown.
  WindowPicture grab(unsigned long window);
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

}  // namespace zx::test
