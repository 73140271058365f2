// SPDX-License-Identifier: GPL-3.0-or-later
// The viewers' display: a frame the program draws into and the window shows,
// with its keyboard, clock and tone.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/indexed_image.h"

namespace zx {

// The two screen sizes the viewers ask for: 640x350 and 640x200.
enum class DisplayMode { k640x350, k640x200 };

struct TimeOfDay {
  std::uint8_t hour;
  std::uint8_t minute;
  std::uint8_t second;
  std::uint8_t hundredth;
};

// The window of the programs, or the in-memory one of the tests. The frame is
// shown, scaled to the window, whenever the program waits for a key or sounds
// a tone, as it stands then.
class Display {
 public:
  virtual ~Display() = default;

  virtual bool prepareDriver() = 0;
  // The frame takes the mode's size, every pixel 0, and the standard colours.
  // Why prepareDriver failed, in words for the tool's cause line; empty when unknown.
  virtual std::string driverFailure() const { return {}; }
  virtual bool enterMode(DisplayMode mode) = 0;
  virtual void leaveMode() = 0;

  IndexedImage& frame() { return frame_; }
  const IndexedImage& frame() const { return frame_; }

  // Key input: printable keys give their code, cursor and function keys a 0
  // followed by the PC scan code. Asking for keys presents the frame.
  virtual bool keyWaiting() = 0;
  virtual std::uint8_t readKey() = 0;
  // Sleeps until a key is waiting, the window was closed or the time is up.
  virtual void waitForInput(int milliseconds) = 0;
  // The user closed the window: every later key wait returns at once.
  virtual bool closeRequested() const = 0;

  virtual TimeOfDay timeOfDay() = 0;
  virtual void tone(int hertz, int milliseconds) = 0;

 protected:
  void startFrame(DisplayMode mode);

 private:
  IndexedImage frame_;
};

}  // namespace zx
