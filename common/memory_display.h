// SPDX-License-Identifier: GPL-3.0-or-later
// The in-memory display of the tests: scripted keys, a settable clock, a log of tones.
#pragma once

#include <deque>
#include <utility>
#include <vector>

#include "common/display.h"

namespace zx {

class MemoryDisplay : public Display {
 public:
  bool prepareDriver() override { return driverReady; }
  bool enterMode(DisplayMode mode) override;
  void leaveMode() override { inGraphicsMode = false; }

  bool keyWaiting() override { return !keys.empty() || closed; }
  std::uint8_t readKey() override;
  // Scripted time passes instead of sleeping.
  void waitForInput(int milliseconds) override;
  bool closeRequested() const override { return closed; }

  TimeOfDay timeOfDay() override;
  void tone(int hertz, int milliseconds) override { tones.emplace_back(hertz, milliseconds); }

  // Adds a key press; an extended key arrives as 0 and its code.
  void pressKey(std::uint8_t code) { keys.push_back(code); }
  void pressExtendedKey(std::uint8_t scanCode) { keys.push_back(0), keys.push_back(scanCode); }

  bool driverReady = true;
  bool modeAvailable = true;
  bool inGraphicsMode = false;
  bool closed = false;
  std::deque<std::uint8_t> keys;
  // Hundredths of a second since midnight; waits advance it.
  long clockHundredths = 12L * 360000;
  // Keys read when none was waiting (a blocked read in a real program).
  int readsWithoutKey = 0;
  std::vector<std::pair<int, int>> tones;
};

}  // namespace zx
