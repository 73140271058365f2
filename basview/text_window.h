// SPDX-License-Identifier: GPL-3.0-or-later
// Text drawn the way a Spectrum screen shows it: 8x8 cells, ink on paper,
// bright, inverse and flashing, in windows with a wrapping cursor.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "basview/font.h"
#include "basview/options.h"
#include "common/display.h"
#include "snapshot/snapshot.h"

namespace zx::basview {

// The snapshot's 48K RAM by Spectrum address (the byte of address a lies at a - 16384).
class SpectrumRam {
 public:
  explicit SpectrumRam(const std::uint8_t* bytes) : bytes_(bytes) {}
  // Addresses below the RAM read as 0; nothing outside the 49152 bytes is touched.
  std::uint8_t byte(std::uint32_t address) const {
    return address >= kRamStart && address <= kLastAddress ? bytes_[address - kRamStart] : 0;
  }
  std::uint16_t word(std::uint32_t address) const {
    return static_cast<std::uint16_t>(byte(address) | byte(address + 1) << 8);
  }
  // The bytes from address from up to to (not included); kRamStart <= from <= to.
  std::span<const std::uint8_t> range(std::uint32_t from, std::uint32_t to) const {
    return {bytes_ + (from - kRamStart), to - from};
  }
  static constexpr std::uint32_t kLastAddress = 65535;

 private:
  const std::uint8_t* bytes_;
};

struct CellAttributes {
  std::uint8_t ink = 0;      // Spectrum colour 0 to 7
  std::uint8_t paper = 0;
  std::uint8_t bright = 0;
  std::uint8_t flash = 0;
  std::uint8_t inverse = 0;  // ink and paper exchanged
  std::uint8_t monochrome = 0;  // bright white on black whatever the colours
};

struct CellColours {
  std::uint8_t ink;    // display colour numbers 0 to 15 (spectrumColourIndex)
  std::uint8_t paper;
};

CellColours cellColours(const CellAttributes& attributes);

// Which screen cells flash, and whether they show inverted now.
class FlashMap {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 60;

  void clear();
  // Cells outside the map are not recorded.
  void mark(int column, int row, std::uint8_t value);
  std::uint8_t at(int column, int row) const;
  std::uint8_t phase() const { return phase_; }
  // Inverts every marked cell of the frame (colour number XOR 15); the new phase.
  std::uint8_t toggle(IndexedImage& frame);
  // Rows top + 1 to top + height - 1 of the columns move up one row.
  void moveRowsUp(int left, int top, int width, int height);

 private:
  std::uint8_t phase_ = 0;
  // Most listings flash nothing: scrolls and the half-second toggle then skip the map.
  bool anyMarked_ = false;
  std::array<std::uint8_t, kColumns * kRows> cells_{};
};

// What every window draws on and with, for the whole run.
struct TextScreen {
  Display& display;
  const ListingOptions& options;
  FlashMap flash;
};

// What a line feed in a window's bottom row does.
enum class BottomFeed : std::uint8_t {
  backToTop,  // the cursor goes back to the top row and the text being written ends
  stay,       // the cursor stays in the bottom row; the hook may scroll or page
};

struct WindowBehaviour {
  BottomFeed feed = BottomFeed::backToTop;
  bool hookOn = false;  // with BottomFeed::stay: a bottom-row feed calls onBottomFeed
};

class TextWindow {
 public:
  TextWindow(int left, int top, int width, int height, WindowBehaviour behaviour = {});
  virtual ~TextWindow() = default;

  // A line feed in the bottom row of a window that stays there with its hook
  // on; the result is not used.
  virtual bool onBottomFeed(TextScreen& screen, int left, int top, int width, int height,
                            const CellAttributes& attributes);

  int width() const { return right - left + 1; }
  int height() const { return bottom - top + 1; }

  BottomFeed feed;
  bool hookOn;
  std::int16_t column;    // cursor cell in screen coordinates, from 1
  std::int16_t row;
  std::int16_t pixelX;    // the cursor cell's top-left pixel
  std::int16_t pixelY;
  std::int16_t left;      // inclusive screen cells
  std::int16_t top;
  std::int16_t right;
  std::int16_t bottom;
  // The lowest row a glyph went to since the page began (0: none yet).
  std::int16_t lowestRowDrawn = 0;
};

struct DrawResult {
  bool wrapped = false;    // the cursor passed the right edge
  bool bottomFed = false;  // a line feed happened in the bottom row
};

// x and y count from 1 inside the window; a cell outside it sends the cursor home.
void gotoCell(TextWindow& window, int x, int y);
void cursorLeft(TextWindow& window);

// ram: the snapshot's RAM for its CHARS and UDG, or nullptr for the built-in font.
// isProgramSpace: the text is a space of the program, which option S marks.
DrawResult drawText(TextScreen& screen, const SpectrumRam* ram, std::string_view text,
                    bool isProgramSpace, const CellAttributes& attributes, TextWindow& window);

// The glyph drawText shows for code; nullptr for codes that leave the cell as it was.
const Glyph* chooseGlyph(const SpectrumRam* ram, std::uint8_t code, bool isProgramSpace,
                         const ListingOptions& options, Glyph& scratch);

void scrollUp(TextScreen& screen, int left, int top, int width, int height,
              const CellAttributes& attributes);

}  // namespace zx::basview
