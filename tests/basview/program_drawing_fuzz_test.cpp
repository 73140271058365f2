// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <random>

#include "basview/program_drawing.h"
#include "viewer_support.h"

namespace zx::basview {
namespace {

using test::ListingRam;

// Random RAM with random system variables and options: the walk ends, shows
// its closing message and reads nothing outside the 48K (the sanitizer build
// watches the RAM vector's edges).
TEST(WalkerFuzz, randomRamNeverReadsOutsideTheRamAndAlwaysEnds) {
  std::mt19937 random(20240501);
  auto word = [&random](std::uint16_t low, std::uint16_t high) {
    return static_cast<std::uint16_t>(std::uniform_int_distribution<int>(low, high)(random));
  };
  const std::uint8_t keys[] = {'S', 'N', 'Q', 27, ' ', 'x'};
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE(round);
    ListingRam ram;
    for (std::uint32_t a = kRamStart; a <= 65535; ++a) ram.put(a, static_cast<std::uint8_t>(random()));
    // Half the rounds keep a plausible start, the others anything at all.
    bool plausible = round % 2 == 0;
    ram.putWord(kSysProg, plausible ? word(23755, 24000) : word(0, 65535));
    ram.putWord(kSysVars, plausible ? word(24000, 65535) : word(0, 65535));
    ram.putWord(kSysChars, word(0, 65535));
    ram.putWord(kSysUdg, round % 3 == 0 ? word(65400, 65535) : word(0, 65535));
    ListingOptions options;
    std::uint32_t bits = random();
    options.markSpaces = bits & 1;
    options.printerOutput = (bits & 2) && round % 5 == 0;
    options.interpretColours = bits & 4;
    options.narrowListing = bits & 8;
    options.snapshotUdgs = bits & 16;
    options.interpretMovement = bits & 32;
    options.flashing = bits & 64;

    test::Viewer v(options);
    v.display.onWait = [&](test::ScriptDisplay& d) {
      // Mostly a new page (cheap, and the walk goes on), now and then any key.
      std::uint8_t key = random() % 8 == 0 ? keys[random() % std::size(keys)] : 'N';
      d.pressKey(key);
    };
    v.display.waitLimit = 5000;
    v.show(ram);
    EXPECT_FALSE(v.display.closed) << "a wait never ended";
    EXPECT_TRUE(test::textShows(v.display.frame(), 1, 43, "Ready. Press any key to exit...", 15, 8));
    EXPECT_EQ(v.screen.flash.phase(), 0);
  }
}

}  // namespace
}  // namespace zx::basview
