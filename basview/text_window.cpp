// SPDX-License-Identifier: GPL-3.0-or-later
#include "basview/text_window.h"

#include <algorithm>

#include "common/colours.h"
#include "common/text.h"
#include "spectrum/charset.h"

namespace zx::basview {

namespace {

constexpr int kCell = 8;
constexpr std::uint32_t kLastGlyphAddress = 65528;  // its 8 bytes end at 65535
constexpr std::uint8_t kSpace = 32;
// A flashing cell shows every colour number's complement: the other
// brightness and the opposite colour, in either palette.
constexpr std::uint8_t kFlipAll = 15;
// The cup under a marked space.
constexpr std::uint8_t kSpaceMarkRow5 = 0x42;
constexpr std::uint8_t kSpaceMarkRow6 = 0x7E;

const Glyph kBlankGlyph{};

bool glyphInRam(std::uint32_t address) { return address >= kRamStart && address <= kLastGlyphAddress; }

Glyph ramGlyph(const SpectrumRam& ram, std::uint32_t address) {
  Glyph g;
  for (std::uint32_t r = 0; r < 8; ++r) g[r] = ram.byte(address + r);
  return g;
}

// The cell's part inside the frame: ink where the glyph has a bit, else paper.
void drawGlyph(IndexedImage& frame, int x, int y, const Glyph& glyph, CellColours colours) {
  if (x >= 0 && y >= 0 && x + kCell <= frame.width && y + kCell <= frame.height) {
    std::uint8_t* line = frame.row(y) + x;
    for (int r = 0; r < kCell; ++r, line += frame.width)
      putBits(line, glyph[static_cast<std::size_t>(r)], colours.ink, colours.paper);
    return;
  }
  for (int r = 0; r < kCell; ++r) {
    if (y + r < 0 || y + r >= frame.height) continue;
    std::uint8_t* line = frame.row(y + r);
    const unsigned bits = glyph[static_cast<std::size_t>(r)];
    for (int i = std::max(-x, 0); i < kCell && x + i < frame.width; ++i)
      line[x + i] = bits & (0x80u >> i) ? colours.ink : colours.paper;
  }
}

void placeCursor(TextWindow& w, int column, int row) {
  w.column = static_cast<std::int16_t>(column);
  w.row = static_cast<std::int16_t>(row);
  w.pixelX = static_cast<std::int16_t>((column - 1) * kCell);
  w.pixelY = static_cast<std::int16_t>((row - 1) * kCell);
}

void fillCells(IndexedImage& frame, int left, int top, int width, int height, std::uint8_t colour) {
  fillRectangle(frame, (left - 1) * kCell, (top - 1) * kCell, width * kCell, height * kCell, colour);
}

}  // namespace

CellColours cellColours(const CellAttributes& a) {
  CellColours c{15, 0};
  if (a.monochrome == 0) {
    int bright = a.bright != 0 ? 1 : 0;
    c.ink = spectrumColourIndex[bright][a.ink & 7];
    c.paper = spectrumColourIndex[bright][a.paper & 7];
  }
  if (a.inverse == 1) swapBytes(c.ink, c.paper);
  return c;
}

void FlashMap::clear() {
  cells_.fill(0);
  phase_ = 0;
  anyMarked_ = false;
}

void FlashMap::mark(int column, int row, std::uint8_t value) {
  if (column < 1 || column > kColumns || row < 1 || row > kRows) return;
  cells_[static_cast<std::size_t>((row - 1) * kColumns + column - 1)] = value;
  anyMarked_ = anyMarked_ || value != 0;
}

std::uint8_t FlashMap::at(int column, int row) const {
  if (column < 1 || column > kColumns || row < 1 || row > kRows) return 0;
  return cells_[static_cast<std::size_t>((row - 1) * kColumns + column - 1)];
}

std::uint8_t FlashMap::toggle(IndexedImage& frame) {
  for (int row = 1; anyMarked_ && row <= kRows; ++row)
    for (int column = 1; column <= kColumns; ++column) {
      if (at(column, row) == 0) continue;
      const int x = (column - 1) * kCell, y = (row - 1) * kCell;
      for (int line = y; line < std::min(y + kCell, frame.height); ++line)
        for (int px = x; px < std::min(x + kCell, frame.width); ++px)
          frame.row(line)[px] = static_cast<std::uint8_t>(frame.row(line)[px] ^ kFlipAll);
    }
  phase_ = static_cast<std::uint8_t>(1 - phase_);
  return phase_;
}

void FlashMap::moveRowsUp(int left, int top, int width, int height) {
  if (!anyMarked_) return;
  // Only the part of the window inside the map moves; rows below it read as 0.
  const int first = std::max(left, 1), last = std::min(left + width - 1, kColumns);
  if (first > last) return;
  const auto count = static_cast<std::size_t>(last - first + 1);
  for (int row = top; row < top + height - 1; ++row) {
    if (row < 1 || row > kRows) continue;
    std::uint8_t* to = cells_.data() + static_cast<std::size_t>((row - 1) * kColumns + first - 1);
    if (row + 1 > kRows) std::fill_n(to, count, std::uint8_t{0});
    else std::copy_n(to + kColumns, count, to);
  }
}

TextWindow::TextWindow(int left, int top, int width, int height, WindowBehaviour behaviour)
    : feed(behaviour.feed),
      hookOn(behaviour.hookOn),
      column(0),
      row(0),
      pixelX(0),
      pixelY(0),
      left(static_cast<std::int16_t>(left)),
      top(static_cast<std::int16_t>(top)),
      right(static_cast<std::int16_t>(left + width - 1)),
      bottom(static_cast<std::int16_t>(top + height - 1)) {
  placeCursor(*this, left, top);
}

bool TextWindow::onBottomFeed(TextScreen&, int, int, int, int, const CellAttributes&) { return false; }

void gotoCell(TextWindow& w, int x, int y) {
  int column = x - 1 + w.left, row = y - 1 + w.top;
  if (column >= w.left && column <= w.right && row >= w.top && row <= w.bottom) placeCursor(w, column, row);
  else placeCursor(w, w.left, w.top);
}

void cursorLeft(TextWindow& w) {
  if (w.column > w.left) placeCursor(w, w.column - 1, w.row);
  else if (w.row > w.top) placeCursor(w, w.right, w.row - 1);
  else placeCursor(w, w.left, w.top);
}

const Glyph* chooseGlyph(const SpectrumRam* ram, std::uint8_t code, bool isProgramSpace,
                         const ListingOptions& options, Glyph& scratch) {
  if (ram == nullptr) return &builtinGlyph(code);
  if (code >= kFirstPrintableCode && code <= kCopyrightCode) {
    std::uint32_t address = (ram->word(kSysChars) + 8u * code) & 0xFFFF;
    scratch = glyphInRam(address) ? ramGlyph(*ram, address) : builtinGlyph(code);
    if (code == kSpace && isProgramSpace && options.markSpaces) {
      scratch[5] |= kSpaceMarkRow5;
      scratch[6] |= kSpaceMarkRow6;
    }
    return &scratch;
  }
  if (code >= kFirstUdgCode && code <= kLastUdgCode) {
    if (!options.snapshotUdgs) return &builtinGlyph(code);
    std::uint32_t address = (ram->word(kSysUdg) + 8u * (code - kFirstUdgCode)) & 0xFFFF;
    scratch = glyphInRam(address) ? ramGlyph(*ram, address) : kBlankGlyph;
    return &scratch;
  }
  if (code > kLastUdgCode) return nullptr;
  return &builtinGlyph(code);
}

DrawResult drawText(TextScreen& screen, const SpectrumRam* ram, std::string_view text, bool isProgramSpace,
                    const CellAttributes& attributes, TextWindow& w) {
  DrawResult result;
  CellColours colours = cellColours(attributes);
  Glyph scratch;
  for (char ch : text) {
    auto code = static_cast<std::uint8_t>(ch);
    if (const Glyph* glyph = chooseGlyph(ram, code, isProgramSpace, screen.options, scratch)) {
      drawGlyph(screen.display.frame(), w.pixelX, w.pixelY, *glyph, colours);
      w.lowestRowDrawn = std::max(w.lowestRowDrawn, w.row);
    }
    if (screen.options.flashing) screen.flash.mark(w.column, w.row, attributes.flash);

    if (w.column < w.right) {
      placeCursor(w, w.column + 1, w.row);
      continue;
    }
    result.wrapped = true;
    if (w.row < w.bottom) {
      placeCursor(w, w.left, w.row + 1);
      continue;
    }
    result.bottomFed = true;
    placeCursor(w, w.left, w.row);
    if (w.feed == BottomFeed::backToTop) {
      placeCursor(w, w.left, w.top);
      break;
    }
    if (w.hookOn) w.onBottomFeed(screen, w.left, w.top, w.width(), w.height(), attributes);
  }
  return result;
}

void scrollUp(TextScreen& screen, int left, int top, int width, int height, const CellAttributes& attributes) {
  IndexedImage& frame = screen.display.frame();
  const std::uint8_t paper = cellColours(attributes).paper;
  // The window's columns move up one cell row; what comes from below the frame is 0.
  const int x1 = std::max((left - 1) * kCell, 0), x2 = std::min((left - 1 + width) * kCell, frame.width);
  for (int line = std::max((top - 1) * kCell, 0); x1 < x2 && line < std::min((top - 2 + height) * kCell, frame.height);
       ++line) {
    if (line + kCell < frame.height) std::copy(frame.row(line + kCell) + x1, frame.row(line + kCell) + x2, frame.row(line) + x1);
    else std::fill(frame.row(line) + x1, frame.row(line) + x2, std::uint8_t{0});
  }
  if (height >= 2) screen.flash.moveRowsUp(left, top, width, height);
  fillCells(frame, left, top + height - 1, width, 1, paper);
}

}  // namespace zx::basview
