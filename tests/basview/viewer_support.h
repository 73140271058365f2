// SPDX-License-Identifier: GPL-3.0-or-later
// Snapshot RAM builders, a scripted display and cell checks for BASVIEW's tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "basview/listing_window.h"
#include "basview/text_window.h"
#include "basview/program_drawing.h"
#include "common/memory_display.h"
#include "support/snapshot_files.h"

namespace zx::test {

constexpr std::uint16_t kProgStart = 23755;  // where a 48K machine keeps PROG
constexpr std::uint8_t kAttrBlackOnWhite = 56;  // paper 7, ink 0
constexpr std::uint8_t kAttrWhiteOnBlack = 7;

// 48K of RAM with the system variables a listing needs, lines added one by one.
class ListingRam {
 public:
  ListingRam();
  std::uint8_t* data() { return bytes_.data(); }
  const std::uint8_t* data() const { return bytes_.data(); }
  void put(std::uint32_t address, std::uint8_t value) { bytes_.at(address - kRamStart) = value; }
  void putWord(std::uint32_t address, std::uint16_t value) { putRamWord(bytes_, static_cast<std::uint16_t>(address), value); }
  std::uint8_t at(std::uint32_t address) const { return bytes_.at(address - kRamStart); }

  // Appends a line at VARS: number high byte first, length, text, ENTER; VARS follows it.
  void addLine(std::uint16_t number, const std::vector<std::uint8_t>& text);
  void addLine(std::uint16_t number, std::string_view text);
  std::uint16_t vars() const { return ramWord(bytes_, kSysVars); }

  // A .SNA file of a machine at rest: registers 0, border 0, SP inside the RAM.
  std::vector<std::uint8_t> snaFile() const;

 private:
  Ram48 bytes_{};
};

// Bytes of a text, for building lines: "\x10\x02" is INK 2.
std::vector<std::uint8_t> bytesOf(std::string_view text);
// Text, code 14 and a five-byte number form.
std::vector<std::uint8_t> numberLiteral(std::string_view digits);

// Keys from a script; each wait without keys lets the scripted clock run, and
// calls onWait so a test can look at the screen or press a key.
class ScriptDisplay : public MemoryDisplay {
 public:
  void waitForInput(int milliseconds) override;
  bool enterMode(DisplayMode mode) override {
    ++modeEntries;
    return MemoryDisplay::enterMode(mode);
  }
  int modeEntries = 0;
  std::function<void(ScriptDisplay&)> onWait;
  // Without onWait: each wait (the program waits only for keys) takes a copy
  // of the picture and then answers with the next key sequence.
  std::vector<std::vector<std::uint8_t>> answers;
  std::size_t answered = 0;
  std::vector<IndexedImage> shots;
  int waits = 0;
  int longestWait = 0;  // milliseconds
  // A wait that never ends is a failed test, not a hang: the window "closes".
  int waitLimit = 1000;
};

// One run's state: the display, the options, the two windows as BASVIEW sets them up.
struct Viewer {
  explicit Viewer(basview::ListingOptions options = {});
  void show(const ListingRam& ram) { basview::showProgram(screen, listing, status, basview::SpectrumRam(ram.data())); }

  ScriptDisplay display;
  basview::ListingOptions options;
  basview::TextScreen screen;
  basview::TextWindow status;
  basview::ListingWindow listing;
};

// Every pixel of cell (column, row) is ink where the glyph has a bit, else paper.
::testing::AssertionResult cellShows(const IndexedImage& fb, int column, int row, const basview::Glyph& glyph,
                                     std::uint8_t ink, std::uint8_t paper);
// The text's built-in glyphs from (column, row) on.
::testing::AssertionResult textShows(const IndexedImage& fb, int column, int row, std::string_view text,
                                     std::uint8_t ink, std::uint8_t paper);
// Cells column..lastColumn of row are plain paper.
::testing::AssertionResult cellsBlank(const IndexedImage& fb, int column, int lastColumn, int row,
                                      std::uint8_t paper);
// The built-in glyph with the space mark of option S.
basview::Glyph markedSpace();

}  // namespace zx::test
