// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer_support.h"

#include <algorithm>

namespace zx::test {

using basview::builtinGlyph;
using basview::Glyph;
using basview::ListingOptions;

namespace {
constexpr std::uint16_t kSnaStack = 0xFF02;  // the file's SP is 2 lower: PC (0) lies there
constexpr std::uint16_t kRomChars = 15360;  // CHARS of a 48K machine: the ROM's set
constexpr std::uint16_t kUsualUdg = 65368;
}  // namespace

ListingRam::ListingRam() {
  putWord(kSysProg, kProgStart);
  putWord(kSysVars, kProgStart);
  putWord(kSysChars, kRomChars);
  putWord(kSysUdg, kUsualUdg);
  put(kSysAttrP, kAttrBlackOnWhite);
}

void ListingRam::addLine(std::uint16_t number, const std::vector<std::uint8_t>& text) {
  std::uint32_t a = vars();
  put(a, static_cast<std::uint8_t>(number >> 8));
  put(a + 1, static_cast<std::uint8_t>(number & 0xFF));
  putWord(a + 2, static_cast<std::uint16_t>(text.size() + 1));
  for (std::size_t i = 0; i < text.size(); ++i) put(a + 4 + static_cast<std::uint32_t>(i), text[i]);
  put(a + 4 + static_cast<std::uint32_t>(text.size()), 13);
  putWord(kSysVars, static_cast<std::uint16_t>(a + 5 + text.size()));
}

void ListingRam::addLine(std::uint16_t number, std::string_view text) { addLine(number, bytesOf(text)); }

std::vector<std::uint8_t> ListingRam::snaFile() const {
  MachineState state;
  state.ram = bytes_;
  state.sp = kSnaStack;
  state.im = 0;
  return makeSna(state);
}

std::vector<std::uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

std::vector<std::uint8_t> numberLiteral(std::string_view digits) {
  std::vector<std::uint8_t> bytes = bytesOf(digits);
  bytes.insert(bytes.end(), {14, 0, 0, 5, 0, 0});
  return bytes;
}

void ScriptDisplay::waitForInput(int milliseconds) {
  MemoryDisplay::waitForInput(milliseconds);
  ++waits;
  longestWait = std::max(longestWait, milliseconds);
  if (onWait) {
    onWait(*this);
  } else if (answered < answers.size()) {
    shots.push_back(frame());
    for (std::uint8_t code : answers[answered]) pressKey(code);
    ++answered;
  }
  if (waits >= waitLimit) closed = true;
}

Viewer::Viewer(ListingOptions options)
    : options(options), screen{display, this->options, {}}, status(1, 43, 80, 1),
      listing(options.narrowListing ? 24 : 1, 1, options.narrowListing ? 32 : 80, 42, status) {
  display.enterMode(DisplayMode::k640x350);
}

::testing::AssertionResult cellShows(const IndexedImage& fb, int column, int row, const Glyph& glyph,
                                     std::uint8_t ink, std::uint8_t paper) {
  int x0 = (column - 1) * 8, y0 = (row - 1) * 8;
  for (int r = 0; r < 8; ++r)
    for (int i = 0; i < 8; ++i) {
      std::uint8_t want = (glyph[r] >> (7 - i)) & 1 ? ink : paper;
      std::uint8_t got = fb.at(x0 + i, y0 + r);
      if (got != want) {
        std::string found;
        for (int rr = 0; rr < 8; ++rr) {
          found += "\n  ";
          for (int ii = 0; ii < 8; ++ii) found += "0123456789ABCDEF"[fb.at(x0 + ii, y0 + rr)];
        }
        return ::testing::AssertionFailure() << "cell (" << column << ", " << row << ") pixel (" << i << ", "
                                             << r << ") is " << int(got) << ", not " << int(want) << found;
      }
    }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult textShows(const IndexedImage& fb, int column, int row, std::string_view text,
                                     std::uint8_t ink, std::uint8_t paper) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto result = cellShows(fb, column + static_cast<int>(i), row,
                            builtinGlyph(static_cast<std::uint8_t>(text[i])), ink, paper);
    if (!result) return result << " (character " << i << " of \"" << text << "\")";
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult cellsBlank(const IndexedImage& fb, int column, int lastColumn, int row,
                                      std::uint8_t paper) {
  for (int c = column; c <= lastColumn; ++c) {
    auto result = cellShows(fb, c, row, Glyph{}, paper, paper);
    if (!result) return result;
  }
  return ::testing::AssertionSuccess();
}

Glyph markedSpace() {
  Glyph g = builtinGlyph(' ');
  g[5] |= 0x42;
  g[6] |= 0x7E;
  return g;
}

}  // namespace zx::test
