// Small screen dumps and snapshots for the viewer's tests, built byte by byte.
#pragma once

#include <cstdint>
#include <vector>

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

// .SCR: the 6912 screen bytes as they are.
Bytes scrFile(const SpectrumScreen& screen);
// .SNA: 27-byte header (SP at 23, border in byte 26), then 48K of RAM with the
// screen at its start and BORDCR and ATTR_P set.
Bytes snaFile(const SpectrumScreen& screen, std::uint8_t border, std::uint8_t attrP);
// .Z80 version 1, unpacked: 30-byte header, then the 48K of RAM.
Bytes z80V1File(const SpectrumScreen& screen, std::uint8_t border, std::uint8_t attrP);

}  // namespace zx::test
