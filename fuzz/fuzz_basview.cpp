// SPDX-License-Identifier: GPL-3.0-or-later
// BASVIEW's showProgram over a 48K RAM image on the in-memory display.
// Byte 0: options (bits 0 to 6: S, P, C, R, U, M, F inverted), bit 7 takes
// PROG as it comes (so programs reach the top of memory) instead of near the
// usual program start;
// bytes 1 to 8: PROG, VARS, CHARS, UDG words; byte 9: ATTR_P; byte 10: the
// number of script keys (low 2 bits: a key that scrolls costs a page of
// scrolling, so a few keep each input cheap) that follow, each answering one
// wait; the rest lies from PROG on.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "basview/font.h"
#include "basview/listing_window.h"
#include "basview/options.h"
#include "basview/text_window.h"
#include "basview/program_drawing.h"
#include "check.h"
#include "common/memory_display.h"

namespace {

using namespace zx;
using namespace zx::basview;

constexpr std::uint16_t kUsualProg = 23755;
constexpr int kCellPixels = 8;
constexpr int kNarrowColumns = 32;
// Far more waits than the longest program pages through: more means a wait
// that never ends, and the window is closed to stop it.
constexpr int kWaitLimit = 20000;
constexpr std::size_t kZeroRun = 1024;
constexpr std::uint8_t kEsc = 27;

// Each wait answers with the next script key, then with Esc, which stops the
// listing at the next page (in printer mode too) and ends the closing wait: a
// long program is paged through only as far as the script asks, so each input
// stays cheap.
class ScriptedDisplay : public MemoryDisplay {
 public:
  void waitForInput(int milliseconds) override {
    MemoryDisplay::waitForInput(milliseconds);
    ++waits;
    if (keys.empty()) pressKey(next < script.size() ? script[next++] : kEsc);
    if (waits >= kWaitLimit) closed = true;
  }
  std::vector<std::uint8_t> script;
  std::size_t next = 0;
  int waits = 0;
};

std::uint16_t wordAt(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

void putWord(std::uint8_t* ram, std::uint16_t address, std::uint16_t value) {
  ram[address - kRamStart] = static_cast<std::uint8_t>(value & 0xFF);
  ram[address - kRamStart + 1] = static_cast<std::uint8_t>(value >> 8);
}

bool cellShows(const IndexedImage& fb, int column, int row, const Glyph& glyph, std::uint8_t ink,
               std::uint8_t paper) {
  const int x0 = (column - 1) * kCellPixels, y0 = (row - 1) * kCellPixels;
  for (int r = 0; r < kCellPixels; ++r)
    for (int i = 0; i < kCellPixels; ++i)
      if (fb.at(x0 + i, y0 + r) != ((glyph[r] >> (7 - i)) & 1 ? ink : paper)) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kFixed = 11;
  if (size < kFixed) return 0;
  const std::uint8_t bits = data[0];
  const std::size_t keyCount = std::min<std::size_t>(data[10] & 3, size - kFixed);
  const std::uint8_t* body = data + kFixed + keyCount;
  const std::size_t bodySize = size - kFixed - keyCount;

  std::uint16_t prog = wordAt(data + 1);
  std::uint16_t vars = wordAt(data + 3);
  if (!(bits & 0x80)) {
    prog = static_cast<std::uint16_t>(kUsualProg + prog % 256);
    vars = static_cast<std::uint16_t>(prog + vars % (bodySize + 8));
  } else if (vars > prog && vars - prog > bodySize + kZeroRun) {
    // Any PROG, but not kilobytes of zero lines: each costs a drawn line, not coverage.
    vars = static_cast<std::uint16_t>(std::min<std::uint32_t>(65535u, prog + (vars - prog) % (bodySize + kZeroRun)));
  }

  // Exactly 48K on the heap: a read outside the RAM shows.
  std::unique_ptr<std::uint8_t[]> ram(new std::uint8_t[kRamSize]());
  if (prog >= kRamStart) {
    const std::size_t room = 65536u - prog;
    std::memcpy(ram.get() + (prog - kRamStart), body, std::min(room, bodySize));
  }
  putWord(ram.get(), kSysProg, prog);
  putWord(ram.get(), kSysVars, vars);
  putWord(ram.get(), kSysChars, wordAt(data + 5));
  putWord(ram.get(), kSysUdg, wordAt(data + 7));
  ram[kSysAttrP - kRamStart] = data[9];

  ListingOptions options;
  options.markSpaces ^= (bits & 1) != 0;
  options.printerOutput ^= (bits & 2) != 0;
  options.interpretColours ^= (bits & 4) != 0;
  options.narrowListing ^= (bits & 8) != 0;
  options.snapshotUdgs ^= (bits & 16) != 0;
  options.interpretMovement ^= (bits & 32) != 0;
  options.flashing ^= (bits & 64) != 0;

  ScriptedDisplay display;
  display.script.assign(data + kFixed, data + kFixed + keyCount);
  ZX_FUZZ_EXPECT(display.enterMode(DisplayMode::k640x350));
  const std::size_t pixelCount = display.frame().pixels.size();
  const int columns = display.frame().width / kCellPixels;
  const int rows = display.frame().height / kCellPixels;
  TextScreen screen{display, options, {}};
  TextWindow status(1, rows, columns, 1);
  const int left = options.narrowListing ? (columns - kNarrowColumns) / 2 : 1;
  ListingWindow listing(left, 1, options.narrowListing ? kNarrowColumns : columns, rows - 1, status);
  if (!options.printerOutput) showTitle(screen, status);
  showProgram(screen, listing, status, SpectrumRam(ram.get()));

  // The walk ended by itself, drew only inside the screen and closed with its message.
  ZX_FUZZ_EXPECT(!display.closed);
  ZX_FUZZ_EXPECT(display.frame().pixels.size() == pixelCount);
  ZX_FUZZ_EXPECT(screen.flash.phase() == 0);
  ZX_FUZZ_EXPECT(status.column >= status.left && status.column <= status.right);
  ZX_FUZZ_EXPECT(listing.column >= listing.left && listing.column <= listing.right);
  ZX_FUZZ_EXPECT(listing.row >= listing.top && listing.row <= listing.bottom);
  for (std::size_t i = 0; i < kClosingText.size(); ++i)
    ZX_FUZZ_EXPECT(cellShows(display.frame(), 1 + static_cast<int>(i), rows,
                             builtinGlyph(static_cast<std::uint8_t>(kClosingText[i])), 15, 8));
  return 0;
}
