// SPDX-License-Identifier: GPL-3.0-or-later
// A test screen for the viewer, and the machine that shows it; the files
// come from the shared snapshot builders.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "common/memory_display.h"
#include "support/snapshot_files.h"

namespace zx::test {

using Bytes = std::vector<std::uint8_t>;

// A Spectrum screen: 6144 bitmap bytes, then 768 attributes.
struct SpectrumScreen {
  Bytes bitmap = Bytes(6144, 0);
  Bytes attributes = Bytes(768, 0x38);  // black ink on white paper
};

// The picture the end-to-end tests look at: every cell's paper from its
// column (colour col % 8, bright for columns 8 to 15 and 24 to 31), ink the
// paper's colour + 1; the top-left pixel of each cell row set; a full byte in
// cell (1, 0) pixel line 0.
SpectrumScreen testPattern();

// A 48K machine with the screen at the start of its RAM, BORDCR and ATTR_P
// set, SP inside the RAM and PC non-zero: makeScr, makeSna and makeZ80V1 of
// it are files picview shows.
MachineState machineShowing(const SpectrumScreen& screen, std::uint8_t border = 0,
                            std::uint8_t attrP = 0x38);

// Remembers what the window showed when the program asked for its key.
class RecordingDisplay : public MemoryDisplay {
 public:
  std::uint8_t readKey() override {
    if (reads++ == 0) {
      shownAtKey = frame().palette;
      pixelsAtKey = frame().pixels;
    }
    return MemoryDisplay::readKey();
  }
  int reads = 0;
  std::vector<Rgb8> shownAtKey;
  std::vector<std::uint8_t> pixelsAtKey;
};

}  // namespace zx::test
