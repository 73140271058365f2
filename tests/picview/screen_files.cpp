#include "screen_files.h"

#include <algorithm>

namespace zx::test {

namespace {

constexpr std::size_t kRamSize = 49152;
constexpr std::size_t kBordcr = 23624 - 16384;  // RAM position of BORDCR
constexpr std::size_t kAttrP = 23693 - 16384;   // and of ATTR_P

Bytes ramWith(const SpectrumScreen& screen, std::uint8_t border, std::uint8_t attrP) {
  Bytes ram(kRamSize, 0);
  std::copy(screen.bitmap.begin(), screen.bitmap.end(), ram.begin());
  std::copy(screen.attributes.begin(), screen.attributes.end(), ram.begin() + 6144);
  ram[kBordcr] = static_cast<std::uint8_t>(border << 3);  // the border sits in bits 3 to 5
  ram[kAttrP] = attrP;
  return ram;
}

}  // namespace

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

Bytes scrFile(const SpectrumScreen& screen) {
  Bytes file = screen.bitmap;
  file.insert(file.end(), screen.attributes.begin(), screen.attributes.end());
  return file;
}

Bytes snaFile(const SpectrumScreen& screen, std::uint8_t border, std::uint8_t attrP) {
  Bytes file(27, 0);
  file[23] = 0x00, file[24] = 0xFF;  // SP = 0xFF00, inside RAM
  file[26] = border;
  Bytes ram = ramWith(screen, border, attrP);
  file.insert(file.end(), ram.begin(), ram.end());
  return file;
}

Bytes z80V1File(const SpectrumScreen& screen, std::uint8_t border, std::uint8_t attrP) {
  Bytes file(30, 0);
  file[6] = 0x00, file[7] = 0x80;  // PC = 0x8000: non-zero marks version 1
  file[8] = 0x00, file[9] = 0xFF;  // SP
  file[12] = static_cast<std::uint8_t>(border << 1);  // bits 1 to 3 border, bit 5 clear: unpacked
  file[29] = 1;  // interrupt mode 1
  Bytes ram = ramWith(screen, border, attrP);
  file.insert(file.end(), ram.begin(), ram.end());
  return file;
}

}  // namespace zx::test
