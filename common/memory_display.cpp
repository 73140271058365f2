// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/memory_display.h"

namespace zx {

namespace {
constexpr long kHundredthsPerDay = 24L * 360000;
}

bool MemoryDisplay::enterMode(DisplayMode mode) {
  if (!modeAvailable) return false;
  startFrame(mode);
  inGraphicsMode = true;
  return true;
}

std::uint8_t MemoryDisplay::readKey() {
  if (keys.empty()) {
    // A script that ran out of keys answers Esc, so a test never hangs.
    ++readsWithoutKey;
    return 27;
  }
  std::uint8_t code = keys.front();
  keys.pop_front();
  return code;
}

void MemoryDisplay::waitForInput(int milliseconds) {
  if (keys.empty()) clockHundredths = (clockHundredths + (milliseconds + 9) / 10) % kHundredthsPerDay;
}

TimeOfDay MemoryDisplay::timeOfDay() {
  long t = clockHundredths;
  return TimeOfDay{static_cast<std::uint8_t>(t / 360000), static_cast<std::uint8_t>(t / 6000 % 60),
                   static_cast<std::uint8_t>(t / 100 % 60), static_cast<std::uint8_t>(t % 100)};
}

}  // namespace zx
