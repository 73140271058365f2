// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen_files.h"

#include <algorithm>

#include "snapshot/snapshot.h"

namespace zx::test {

SpectrumScreen testPattern() {
  SpectrumScreen s;
  for (int row = 0; row < 24; ++row)
    for (int col = 0; col < 32; ++col) {
      int paper = col % 8, ink = (paper + 1) % 8, bright = (col / 8) % 2;
      s.attributes[static_cast<std::size_t>(row * 32 + col)] =
          static_cast<std::uint8_t>(bright << 6 | paper << 3 | ink);
    }
  for (int row = 0; row < 24; ++row) {
    // Pixel line 0 of cell (row, 0): third row / 8, character row row % 8.
    s.bitmap[static_cast<std::size_t>(2048 * (row / 8) + 32 * (row % 8))] = 0x80;
  }
  s.bitmap[32] = 0xFF;  // cell (1, 0), pixel line 0: all eight pixels
  return s;
}

MachineState machineShowing(const SpectrumScreen& screen, std::uint8_t border, std::uint8_t attrP) {
  MachineState state;
  std::copy(screen.bitmap.begin(), screen.bitmap.end(), state.ram.begin());
  std::copy(screen.attributes.begin(), screen.attributes.end(), state.ram.begin() + 6144);
  state.ram[kSysBordcr - kRamStart] = static_cast<std::uint8_t>(border << 3);  // border in bits 3 to 5
  state.ram[kSysAttrP - kRamStart] = attrP;
  state.border = border;
  state.sp = 0xFF02;  // a .SNA keeps PC at 0xFF00
  state.pc = 0x8000;  // non-zero marks a .Z80 of version 1
  return state;
}

}  // namespace zx::test
