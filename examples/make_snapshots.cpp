// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the example snapshots: one small BASIC program with a title screen,
// in every snapshot format the tools read, and the screen alone as a .SCR.
//
//   make_snapshot_examples [folder]     (default: the current folder)
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "common/files.h"
#include "support/snapshot_files.h"

namespace {

using zx::test::BasicLine;
using zx::test::MachineState;
using Bytes = std::vector<std::uint8_t>;

// Tokens of the Spectrum's BASIC.
enum Token : std::uint8_t {
  kAt = 0xAC, kUsr = 0xC0, kTo = 0xCC, kInk = 0xD9, kPaper = 0xDA, kBorder = 0xE7,
  kRead = 0xE3, kData = 0xE4, kRestore = 0xE5, kRem = 0xEA, kFor = 0xEB, kGoTo = 0xEC,
  kLet = 0xF1, kPause = 0xF2, kNext = 0xF3, kPoke = 0xF4, kPrint = 0xF5, kCls = 0xFB,
  kBeep = 0xD7, kStop = 0xE2,
};
// Colour controls inside a string: the code, then its value.
constexpr std::uint8_t kInkCode = 0x10, kPaperCode = 0x11, kFlashCode = 0x12, kBrightCode = 0x13;
constexpr std::uint8_t kUdgA = 0x90;
constexpr std::uint16_t kUdgAddress = 0xFF58;

// A line body from pieces: text, tokens, numbers.
struct Body {
  Bytes bytes;
  Body& text(std::string_view t) { zx::test::appendBasicText(bytes, t); return *this; }
  Body& token(std::uint8_t t) { bytes.push_back(t); return *this; }
  Body& raw(std::initializer_list<std::uint8_t> b) { bytes.insert(bytes.end(), b); return *this; }
  Body& number(int n) { zx::test::appendBasicNumber(bytes, n); return *this; }
};

std::vector<BasicLine> program() {
  std::vector<BasicLine> lines;
  auto line = [&](std::uint16_t n, Body b) { lines.push_back({n, b.bytes}); };
  line(10, Body().token(kRem).text(" ZX tools demo program"));
  line(20, Body().token(kBorder).number(1).text(":").token(kPaper).number(7).text(":")
               .token(kInk).number(0).text(":").token(kCls));
  line(30, Body().token(kPrint).text("\"Hello from the ZX Spectrum!\""));
  line(40, Body().token(kPrint).text("\"").raw({kInkCode, 2}).text("Red ").raw({kInkCode, 4})
               .text("green ").raw({kInkCode, 1}).text("blue").raw({kInkCode, 0}).text("\""));
  line(50, Body().token(kPrint).text("\"").raw({kPaperCode, 6, kBrightCode, 1}).text("Bright yellow paper")
               .raw({kBrightCode, 0, kPaperCode, 7}).text("\""));
  line(60, Body().token(kRestore).number(200).text(":").token(kFor).text("n=").number(0).token(kTo)
               .number(7).text(":").token(kRead).text("b:").token(kPoke).token(kUsr).text("\"a\"+n,b:")
               .token(kNext).text("n"));
  line(70, Body().token(kFor).text("i=").number(1).token(kTo).number(10));
  line(80, Body().token(kPrint).token(kAt).text("i+").number(5).text(",i*").number(2).text(";")
               .text("\"").raw({kInkCode, 2, kUdgA}).raw({kInkCode, 0}).text("\""));
  // 0.1 in the five-byte floating-point form: exponent 0x7D, mantissa 0x4CCCCCCD.
  line(90, Body().token(kBeep).text("0.1").raw({0x0E, 0x7D, 0x4C, 0xCC, 0xCC, 0xCD}).text(",i:").token(kNext).text("i"));
  line(100, Body().token(kPrint).text("\"Blocks: ").raw({0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87,
                                                           0x88, 0x89, 0x8A, 0x8B, 0x8C, 0x8D, 0x8E, 0x8F})
                .text("\""));
  line(110, Body().token(kLet).text("score=").number(1982).text(":").token(kLet).text("a$=\"ZX\""));
  line(120, Body().token(kPrint).text("\"Score: \";score;\" \";a$"));
  line(130, Body().token(kPrint).text("\"").raw({kFlashCode, 1}).text("Press a key").raw({kFlashCode, 0})
                .text("\":").token(kPause).number(0));
  line(140, Body().token(kGoTo).number(20));
  line(150, Body().token(kStop));
  line(200, Body().token(kData).number(60).text(",").number(66).text(",").number(165).text(",")
                .number(129).text(",").number(165).text(",").number(153).text(",").number(66)
                .text(",").number(60));
  return lines;
}

// The variables a run would leave: score, the FOR variables n and i, a$.
Bytes variables() {
  auto five = [](std::uint16_t v) { return Bytes{0, 0, static_cast<std::uint8_t>(v & 0xFF), static_cast<std::uint8_t>(v >> 8), 0}; };
  Bytes out;
  auto add = [&](const Bytes& b) { out.insert(out.end(), b.begin(), b.end()); };
  add({0xB3, 'c', 'o', 'r', 'e' | 0x80});  // "score": first letter 101xxxxx, last with bit 7
  add(five(1982));
  add({0xE9});  // i, a FOR variable: value, limit, step, line, statement
  add(five(11));
  add(five(10));
  add(five(1));
  add({70, 0, 2});
  add({0xEE});  // n
  add(five(8));
  add(five(7));
  add(five(1));
  add({60, 0, 3});
  add({0x62});  // b, a number
  add(five(60));
  add({0x41, 2, 0, 'Z', 'X'});  // a$: length, text
  return out;
}

// A hand-drawn 8x8 face for the title letters, one string per row.
struct Glyph {
  char c;
  std::array<const char*, 8> rows;
};
constexpr Glyph kFont[] = {
    {'Z', {"#######.", ".....##.", "....##..", "...##...", "..##....", ".##.....", "#######.", "........"}},
    {'X', {"##...##.", ".##.##..", "..###...", "..###...", ".##.##..", "##...##.", "##...##.", "........"}},
    {'S', {".#####..", "##...##.", "##......", ".#####..", ".....##.", "##...##.", ".#####..", "........"}},
    {'P', {"######..", "##...##.", "##...##.", "######..", "##......", "##......", "##......", "........"}},
    {'E', {"#######.", "##......", "##......", "######..", "##......", "##......", "#######.", "........"}},
    {'C', {".#####..", "##...##.", "##......", "##......", "##......", "##...##.", ".#####..", "........"}},
    {'T', {"######..", "..##....", "..##....", "..##....", "..##....", "..##....", "..##....", "........"}},
    {'R', {"######..", "##...##.", "##...##.", "######..", "##.##...", "##..##..", "##...##.", "........"}},
    {'U', {"##...##.", "##...##.", "##...##.", "##...##.", "##...##.", "##...##.", ".#####..", "........"}},
    {'M', {"##...##.", "###.###.", "#######.", "##.#.##.", "##...##.", "##...##.", "##...##.", "........"}},
    {'D', {"#####...", "##..##..", "##...##.", "##...##.", "##...##.", "##..##..", "#####...", "........"}},
    {'O', {".#####..", "##...##.", "##...##.", "##...##.", "##...##.", "##...##.", ".#####..", "........"}},
    {'B', {"######..", "##...##.", "##...##.", "######..", "##...##.", "##...##.", "######..", "........"}},
    {'A', {"..###...", ".##.##..", "##...##.", "##...##.", "#######.", "##...##.", "##...##.", "........"}},
    {'I', {"..####..", "...##...", "...##...", "...##...", "...##...", "...##...", "..####..", "........"}},
    {'L', {"##......", "##......", "##......", "##......", "##......", "##......", "#######.", "........"}},
    {'K', {"##...##.", "##..##..", "##.##...", "####....", "##.##...", "##..##..", "##...##.", "........"}},
    {'N', {"##...##.", "###..##.", "####.##.", "##.####.", "##..###.", "##...##.", "##...##.", "........"}},
    {'1', {"...##...", "..###...", "...##...", "...##...", "...##...", "...##...", "..####..", "........"}},
    {'2', {".#####..", "##...##.", ".....##.", "...###..", ".###....", "##......", "#######.", "........"}},
    {'4', {"....##..", "...###..", "..####..", ".##.##..", "#######.", "....##..", "....##..", "........"}},
    {'9', {".#####..", "##...##.", "##...##.", ".######.", ".....##.", "##...##.", ".#####..", "........"}},
    {'Y', {"##...##.", "##...##.", ".##.##..", "..###...", "...##...", "...##...", "...##...", "........"}},
    {'8', {".#####..", "##...##.", "##...##.", ".#####..", "##...##.", "##...##.", ".#####..", "........"}},
};

const Glyph* glyphFor(char c) {
  for (const Glyph& g : kFont)
    if (g.c == c) return &g;
  return nullptr;
}

// Offset of pixel row y, byte column x in the Spectrum's screen bitmap.
std::size_t bitmapOffset(std::size_t y, std::size_t x) {
  return ((y & 0xC0) << 5) | ((y & 0x07) << 8) | ((y & 0x38) << 2) | x;
}

void setPixel(zx::test::Ram48& ram, std::size_t x, std::size_t y) {
  if (x < 256 && y < 192) ram[bitmapOffset(y, x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
}

// Text at pixel (x, y), each glyph pixel drawn scale x scale.
void drawText(zx::test::Ram48& ram, std::size_t x, std::size_t y, std::string_view text, std::size_t scale) {
  for (char c : text) {
    if (const Glyph* g = glyphFor(c))
      for (std::size_t row = 0; row < 8; ++row)
        for (std::size_t col = 0; col < 8; ++col)
          if (g->rows[row][col] == '#')
            for (std::size_t dy = 0; dy < scale; ++dy)
              for (std::size_t dx = 0; dx < scale; ++dx)
                setPixel(ram, x + col * scale + dx, y + row * scale + dy);
    x += 8 * scale;
  }
}

std::uint8_t attr(std::uint8_t ink, std::uint8_t paper, bool bright = false, bool flash = false) {
  return static_cast<std::uint8_t>((flash ? 0x80 : 0) | (bright ? 0x40 : 0) | (paper << 3) | ink);
}

void fillAttributes(zx::test::Ram48& ram, std::size_t row, std::size_t col, std::size_t width,
                    std::size_t height, std::uint8_t value) {
  for (std::size_t r = row; r < row + height && r < 24; ++r)
    for (std::size_t c = col; c < col + width && c < 32; ++c) ram[6144 + r * 32 + c] = value;
}

void drawTitleScreen(zx::test::Ram48& ram) {
  fillAttributes(ram, 0, 0, 32, 24, attr(0, 7));
  // A rainbow band across the top.
  for (std::size_t c = 0; c < 32; ++c) fillAttributes(ram, 0, c, 1, 2, attr(7, static_cast<std::uint8_t>(c / 4), true));
  fillAttributes(ram, 3, 1, 30, 4, attr(7, 1, true));
  drawText(ram, 40, 32, "ZX SPECTRUM", 2);
  fillAttributes(ram, 8, 8, 16, 3, attr(6, 2, true));
  drawText(ram, 96, 68, "DEMO", 2);
  drawText(ram, 56, 104, "BASIC 1982", 1);
  drawText(ram, 56, 120, "48K AND 128K", 1);
  // The four diagonal stripes in the bottom right corner.
  const std::uint8_t stripeInk[] = {2, 6, 4, 5};
  for (std::size_t s = 0; s < 4; ++s) {
    for (std::size_t y = 136; y < 184; ++y) {
      std::size_t x0 = 176 + s * 12 + (183 - y);
      for (std::size_t dx = 0; dx < 10; ++dx) setPixel(ram, x0 + dx, y);
    }
  }
  // Each cell takes the colour of the stripe through its centre: the clash is the look.
  for (std::size_t row = 17; row < 23; ++row)
    for (std::size_t c = 22; c < 32; ++c) {
      long centre = static_cast<long>(c * 8 + 4) - 176 - (183 - static_cast<long>(row * 8 + 4));
      long s = centre < 0 ? -1 : centre / 12;
      ram[6144 + row * 32 + c] = s >= 0 && s < 4 ? attr(stripeInk[s], 0, true) : attr(7, 0);
    }
  fillAttributes(ram, 20, 2, 14, 1, attr(7, 2, true, true));
  drawText(ram, 24, 160, "PRESS A KEY", 1);
}

MachineState demoState() {
  MachineState s;
  drawTitleScreen(s.ram);
  zx::test::BasicSetup setup;
  setup.variables = variables();
  setup.bordcr = 0x08;  // border 1, as line 20 sets it
  setup.attrP = 0x38;
  setup.udg = kUdgAddress;
  zx::test::putBasicProgram(s.ram, program(), setup);
  // UDG A: a smiling face, as line 60 POKEs it.
  const std::uint8_t face[] = {60, 66, 165, 129, 165, 153, 66, 60};
  for (std::size_t i = 0; i < 8; ++i) s.ram[kUdgAddress - 16384 + i] = face[i];
  zx::test::putRamWord(s.ram, 23730, kUdgAddress - 1);  // RAMTOP
  zx::test::putRamWord(s.ram, 23732, 0xFFFF);           // P_RAMT
  // Waiting in the ROM's key loop, as a machine at rest in BASIC would.
  s.af = 0x0044;
  s.bc = 0x0000;
  s.de = 0x5CB9;
  s.hl = 0x2D2B;
  s.afAlt = 0x0044;
  s.bcAlt = 0x1721;
  s.deAlt = 0x369B;
  s.hlAlt = 0xFF58;
  s.ix = 0x03D4;
  s.iy = 0x5C3A;
  s.sp = 0xFF4A;
  s.pc = 0x10B0;
  s.i = 0x3F;
  s.r = 0x2A;
  s.iff1 = 1;
  s.iff2 = 1;
  s.im = 1;
  s.border = 1;
  return s;
}

// The same program on a 16K machine: the stack, the UDGs and the top of the
// RAM below 32768.
MachineState demoState16K() {
  MachineState s = demoState();
  constexpr std::uint16_t kUdg16K = 32600;
  for (std::size_t i = 0; i < 8; ++i) s.ram[kUdg16K - 16384 + i] = s.ram[kUdgAddress - 16384 + i];
  zx::test::putRamWord(s.ram, 23675, kUdg16K);      // UDG
  zx::test::putRamWord(s.ram, 23730, kUdg16K - 1);  // RAMTOP
  zx::test::putRamWord(s.ram, 23732, 0x7FFF);       // P_RAMT
  s.sp = 0x7F4A;
  std::fill(s.ram.begin() + 16384, s.ram.end(), 255);  // what a 16K machine reads there
  return s;
}

// The .SCR kinds of the emulators beside the 6912-byte dump.
constexpr std::size_t kBitmap = 6144;
constexpr std::size_t kScreen = 6912;

// A palette of warm and cool ramps: set 0 the reds, 1 the greens, 2 the
// blues, 3 the greys; ink n at level n, paper n four levels off it
// (GGGRRRBB).
Bytes ulaPlusPalette() {
  Bytes palette(64);
  for (unsigned set = 0; set < 4; ++set)
    for (unsigned i = 0; i < 16; ++i) {
      const unsigned level = i < 8 ? i : 7 - (i - 8 + 4) % 8;
      const unsigned blue = level >> 1;
      const unsigned entry = set == 0   ? level << 2
                             : set == 1 ? level << 5
                             : set == 2 ? blue | (level / 2) << 5
                                        : level << 5 | level << 2 | blue;
      palette[set * 16 + i] = static_cast<std::uint8_t>(entry);
    }
  return palette;
}

// The demo screen with its palette: 6976 bytes.
Bytes ulaPlusScr(const MachineState& s) {
  Bytes file(s.ram.begin(), s.ram.begin() + kScreen);
  // Every cell in one of the four sets by its row: FLASH and BRIGHT pick it.
  for (std::size_t i = 0; i < 768; ++i)
    file[kBitmap + i] = static_cast<std::uint8_t>(((i / 32) % 4) << 6 | ((i / 32) % 8) << 3 | (i % 8));
  const Bytes palette = ulaPlusPalette();
  file.insert(file.end(), palette.begin(), palette.end());
  return file;
}

// Timex hi-colour: the demo bitmap, a colour for every 8x1 cell in bands
// that run across the character rows; a FLASH band flashes. 12288 bytes.
Bytes hiColourScr(const MachineState& s) {
  Bytes file(s.ram.begin(), s.ram.begin() + kBitmap);
  file.resize(2 * kBitmap);
  for (std::size_t i = 0; i < kBitmap; ++i) {
    const std::size_t line = (i / 2048) * 64 + (i / 32 % 8) * 8 + (i / 256 % 8);  // the pixel line
    const std::size_t column = i % 32;
    const unsigned paper = static_cast<unsigned>((line / 3 + column / 4) % 8);
    const unsigned ink = 7 - paper;
    file[kBitmap + i] = static_cast<std::uint8_t>((line / 24 == 5 ? 0x80 : 0) | (line % 2) << 6 | paper << 3 | ink);
  }
  return file;
}

// Timex hi-res: the demo bitmap beside a checked one, yellow ink on blue. 12289 bytes.
Bytes hiResScr(const MachineState& s) {
  Bytes file(s.ram.begin(), s.ram.begin() + kBitmap);
  for (std::size_t i = 0; i < kBitmap; ++i) file.push_back((i / 256) % 2 ? 0xCC : 0x33);
  file.push_back(0x06 | 6 << 3);  // port FF: hi-res, ink 6
  return file;
}

Bytes withPalette(Bytes file) {
  const Bytes palette = ulaPlusPalette();
  file.insert(file.end(), palette.begin(), palette.end());
  return file;
}

bool write(const std::string& folder, const std::string& name, const Bytes& bytes) {
  std::string path = folder + "/" + name;
  if (!zx::writeFileAtomic(path, bytes.data(), bytes.size())) {
    std::fprintf(stderr, "Cannot write %s\n", path.c_str());
    return false;
  }
  std::printf("%s (%zu bytes)\n", path.c_str(), bytes.size());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string folder = argc > 1 ? argv[1] : ".";
  MachineState s = demoState();
  struct Output {
    const char* name;
    Bytes bytes;
  } outputs[] = {
      {"DEMO1.Z80", zx::test::makeZ80V1(s, true)},
      {"DEMO2.Z80", zx::test::makeZ80V2(s, 0, 0)},
      {"DEMO3.Z80", zx::test::makeZ80V3(s, 0, 0)},
      {"DEMO128.Z80", zx::test::makeZ80V3(s, 4, 0)},
      {"DEMO.SZX", zx::test::makeSzx(s, 1, 0, true)},  // 48K, zlib-packed pages
      {"DEMO.SNA", zx::test::makeSna(s)},
      {"DEMO.SP", zx::test::makeSpectrumSp(s)},
      {"DEMOVGA.SP", zx::test::makeVgaspecSp(s)},
      {"DEMO.PRG", zx::test::makePrg(s)},
      {"SCREEN.SCR", zx::test::makeScr(s)},
      {"ULAPLUS.SCR", ulaPlusScr(s)},
      {"HICOLOUR.SCR", hiColourScr(s)},
      {"HIRES.SCR", hiResScr(s)},
      {"HICOLUP.SCR", withPalette(hiColourScr(s))},
      {"HIRESUP.SCR", withPalette(hiResScr(s))},
      // The rest of the family, each with its paging ports as BASIC leaves them.
      {"DEMO16K.SZX", zx::test::makeSzxFamily(demoState16K(), 0, 0, 0, {{5, -1, -1}, 1 << 5})},
      {"DEMOP2.Z80", zx::test::makeZ80Family(s, 12, false, 0x10, 0, true, {{5, 2, 0}, 0xFF})},
      {"DEMOP2A.SZX", zx::test::makeSzxFamily(s, 4, 0x17, 0x04, {{5, 2, 7}, 0xFF})},
      {"DEMOP3.Z80", zx::test::makeZ80Family(s, 7, false, 0x13, 0x04, true, {{5, 2, 3}, 0xFF})},
      {"DEMOPENT.Z80", zx::test::makeZ80Family(s, 9, false, 0x10, 0, true, {{5, 2, 0}, 0xFF})},
      {"DEMOSCRP.SZX", zx::test::makeSzxFamily(s, 10, 0x12, 0x10, {{5, 2, 10}, 0xFFFF})},
      {"DEMOTC.Z80", zx::test::makeZ80Family(s, 14, false, 0, 0, false, {{5, 2, 0}, 1 << 5 | 1 << 2 | 1})},
  };
  bool ok = true;
  for (const Output& o : outputs) ok = write(folder, o.name, o.bytes) && ok;
  return ok ? 0 : 1;
}
