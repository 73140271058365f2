// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/snapshot_files.h"

#include <zlib.h>

#include <algorithm>
#include <string>

namespace zx::test {

namespace {

constexpr std::uint16_t kRamStart = 16384;
constexpr std::uint8_t kEd = 0xED;
constexpr std::size_t kMaxRun = 255;

// System variables.
constexpr std::uint16_t kChars = 23606;
constexpr std::uint16_t kBordcr = 23624;
constexpr std::uint16_t kVars = 23627;
constexpr std::uint16_t kProg = 23635;
constexpr std::uint16_t kELine = 23641;
constexpr std::uint16_t kWorksp = 23649;
constexpr std::uint16_t kStkbot = 23651;
constexpr std::uint16_t kStkend = 23653;
constexpr std::uint16_t kUdg = 23675;
constexpr std::uint16_t kAttrP = 23693;

void put8(std::vector<std::uint8_t>& out, std::size_t offset, std::uint8_t value) {
  out[offset] = value;
}
void put16(std::vector<std::uint8_t>& out, std::size_t offset, std::uint16_t value) {
  out[offset] = static_cast<std::uint8_t>(value & 0xFF);
  out[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}
void push16(std::vector<std::uint8_t>& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

std::vector<std::uint8_t> withRam(std::size_t headerSize, const Ram48& ram) {
  std::vector<std::uint8_t> out(headerSize + kRam48Size, 0);
  std::copy(ram.begin(), ram.end(), out.begin() + static_cast<std::ptrdiff_t>(headerSize));
  return out;
}

bool inRam(std::uint32_t address, std::size_t size) {
  return address >= kRamStart && address + size <= 65536;
}

void putRamByte(Ram48& ram, std::uint32_t address, std::uint8_t value) {
  if (inRam(address, 1)) ram[address - kRamStart] = value;
}

std::uint8_t hi(std::uint16_t w) { return static_cast<std::uint8_t>(w >> 8); }
std::uint8_t lo(std::uint16_t w) { return static_cast<std::uint8_t>(w & 0xFF); }

// The .SP header from the BC field on; both kinds share it.
void putSpRegisters(std::vector<std::uint8_t>& out, std::size_t at, const MachineState& s) {
  put16(out, at + 0, s.bc);
  put16(out, at + 2, s.de);
  put16(out, at + 4, s.hl);
  put16(out, at + 6, s.af);
  put16(out, at + 8, s.ix);
  put16(out, at + 10, s.iy);
  put16(out, at + 12, s.bcAlt);
  put16(out, at + 14, s.deAlt);
  put16(out, at + 16, s.hlAlt);
  put16(out, at + 18, s.afAlt);
  put8(out, at + 20, s.r);
  put8(out, at + 21, s.i);
  put16(out, at + 22, s.sp);
  put16(out, at + 24, s.pc);
  put8(out, at + 28, s.border);
  std::uint16_t status = static_cast<std::uint16_t>((s.iff1 ? 1 : 0) | (s.im == 2 ? 2 : 0) |
                                                    (s.iff2 ? 4 : 0));
  put16(out, at + 30, status);
}

// xorshift32: deterministic filler for the sample RAM.
struct Random {
  std::uint32_t x;
  std::uint32_t next() {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
  }
  std::uint8_t byte() { return static_cast<std::uint8_t>(next() >> 11); }
  std::uint16_t word() { return static_cast<std::uint16_t>(next() >> 7); }
};

}  // namespace

std::uint16_t ramWord(const Ram48& ram, std::uint16_t address) {
  auto byteAt = [&](std::uint32_t a) -> std::uint8_t { return inRam(a, 1) ? ram[a - kRamStart] : 0; };
  return static_cast<std::uint16_t>(byteAt(address) | (byteAt(address + 1u) << 8));
}

void putRamWord(Ram48& ram, std::uint16_t address, std::uint16_t value) {
  putRamByte(ram, address, lo(value));
  putRamByte(ram, address + 1u, hi(value));
}

MachineState sampleState(std::uint32_t seed) {
  Random rng{seed * 2654435761u + 0x9E3779B9u};
  MachineState s;
  s.af = rng.word();
  s.bc = rng.word();
  s.de = rng.word();
  s.hl = rng.word();
  s.afAlt = rng.word();
  s.bcAlt = rng.word();
  s.deAlt = rng.word();
  s.hlAlt = rng.word();
  s.ix = rng.word();
  s.iy = 0x5C3A;
  s.sp = 0xFF00;
  s.pc = static_cast<std::uint16_t>(0x8000 + (rng.word() & 0x3FFF));
  s.i = 0x3F;
  s.r = rng.byte();
  s.iff1 = 1;
  s.iff2 = 1;
  s.im = 1;
  s.border = static_cast<std::uint8_t>(seed % 8);

  Ram48& ram = s.ram;
  // Screen: each third its own texture - blank, striped, text-like.
  for (std::size_t i = 0; i < 6144; ++i) {
    std::size_t third = i / 2048;
    std::size_t column = i % 32;
    if (third == 0) ram[i] = 0;
    else if (third == 1) ram[i] = (i / 256) % 2 ? 0xFF : 0xAA;
    else ram[i] = column < 20 ? static_cast<std::uint8_t>(rng.byte() & 0x7E) : 0;
  }
  for (std::size_t row = 0; row < 24; ++row)
    for (std::size_t col = 0; col < 32; ++col)
      ram[6144 + row * 32 + col] = static_cast<std::uint8_t>(((row % 8) << 3) | (7 - row % 8));
  // System variables and a program-like area of code bytes.
  putRamWord(ram, kChars, 0x3C00);
  putRamWord(ram, kUdg, 0xFF58);
  ram[kAttrP - kRamStart] = 0x38;
  ram[kBordcr - kRamStart] = static_cast<std::uint8_t>(s.border << 3);
  for (std::uint32_t a = 23755; a < 40000; ++a) ram[a - kRamStart] = rng.byte();
  // 40000 to 55999 stays zero.
  for (std::uint32_t a = 56000; a < 62000; ++a) ram[a - kRamStart] = rng.byte();
  for (std::uint32_t a = 62000; a < 65280; ++a)
    ram[a - kRamStart] = static_cast<std::uint8_t>((a % 16) * 17);  // tables
  for (std::uint32_t a = 65280; a < 65536; ++a) ram[a - kRamStart] = rng.byte();
  return s;
}

Ram48 snaRam(const MachineState& s) {
  Ram48 ram = s.ram;
  std::uint16_t sp = static_cast<std::uint16_t>(s.sp - 2);
  if (inRam(sp, 2)) putRamWord(ram, sp, s.pc);
  return ram;
}

std::vector<std::uint8_t> makeSna(const MachineState& s) {
  std::vector<std::uint8_t> out = withRam(27, snaRam(s));
  put8(out, 0, s.i);
  put16(out, 1, s.hlAlt);
  put16(out, 3, s.deAlt);
  put16(out, 5, s.bcAlt);
  put16(out, 7, s.afAlt);
  put16(out, 9, s.hl);
  put16(out, 11, s.de);
  put16(out, 13, s.bc);
  put16(out, 15, s.iy);
  put16(out, 17, s.ix);
  put8(out, 19, static_cast<std::uint8_t>((s.iff1 ? 1 : 0) | (s.iff2 ? 4 : 0)));
  put8(out, 20, s.r);
  put16(out, 21, s.af);
  put16(out, 23, static_cast<std::uint16_t>(s.sp - 2));
  put8(out, 25, s.im);
  put8(out, 26, s.border);
  return out;
}

std::vector<std::uint8_t> makeSna128(const MachineState& s, std::uint8_t last7ffd,
                                     std::uint8_t trdos) {
  MachineState unpushed = s;
  unpushed.sp = static_cast<std::uint16_t>(s.sp + 2);  // makeSna stores sp - 2
  std::vector<std::uint8_t> out = makeSna(unpushed);
  std::copy(s.ram.begin(), s.ram.end(), out.begin() + 27);
  push16(out, s.pc);
  out.push_back(last7ffd);
  out.push_back(trdos);
  const std::uint8_t paged = last7ffd & 7;
  for (std::uint8_t bank = 0; bank < 8; ++bank) {
    if (bank == 5 || bank == 2 || bank == paged) continue;
    out.insert(out.end(), kZ80PageSize, static_cast<std::uint8_t>(0x60 + bank));
  }
  return out;
}

std::vector<std::uint8_t> makeSpectrumSp(const MachineState& s) {
  std::vector<std::uint8_t> out = withRam(38, s.ram);
  out[0] = 'S';
  out[1] = 'P';
  put16(out, 2, static_cast<std::uint16_t>(kRam48Size));
  put16(out, 4, kRamStart);
  putSpRegisters(out, 6, s);
  return out;
}

std::vector<std::uint8_t> makeVgaspecSp(const MachineState& s) {
  std::vector<std::uint8_t> out = withRam(32, s.ram);
  putSpRegisters(out, 0, s);
  return out;
}

Ram48 prgRam(const MachineState& s) {
  Ram48 ram = s.ram;
  std::uint16_t sp = static_cast<std::uint16_t>(s.sp - 6);
  if (inRam(sp, 6)) {
    putRamByte(ram, sp, 0);
    putRamByte(ram, sp + 1u, s.r);
    putRamWord(ram, static_cast<std::uint16_t>(sp + 2), s.af);
    putRamWord(ram, static_cast<std::uint16_t>(sp + 4), s.pc);
  }
  return ram;
}

std::vector<std::uint8_t> makePrg(const MachineState& s) {
  std::vector<std::uint8_t> out = withRam(256, prgRam(s));
  put16(out, 220, s.iy);
  put16(out, 222, s.ix);
  put16(out, 224, s.deAlt);
  put16(out, 226, s.bcAlt);
  put16(out, 228, s.hlAlt);
  put16(out, 230, s.afAlt);
  put16(out, 232, s.de);
  put16(out, 234, s.bc);
  put16(out, 236, s.hl);
  put8(out, 238, s.iff1 ? 1 : 0);
  put8(out, 239, s.i);
  put16(out, 240, static_cast<std::uint16_t>(s.sp - 6));
  return out;
}

std::vector<std::uint8_t> makeSem(const MachineState& s) {
  std::vector<std::uint8_t> out = withRam(6, s.ram);
  out[0] = 5;
  std::copy_n("SPEC1", 5, out.begin() + 1);
  const std::uint16_t words[] = {s.af,    s.bc,    s.de, s.hl, s.afAlt, s.bcAlt,
                                 s.deAlt, s.hlAlt, s.pc, s.sp, s.ix,    s.iy,
                                 s.i,     s.r,     static_cast<std::uint16_t>(s.iff1 ? 1 : 0),
                                 static_cast<std::uint16_t>(s.iff2 ? 1 : 0), s.im};
  for (std::uint16_t w : words) push16(out, w);
  return out;
}

std::vector<std::uint8_t> makeScr(const MachineState& s) {
  return std::vector<std::uint8_t>(s.ram.begin(), s.ram.begin() + kScreenDumpSize);
}

std::vector<std::uint8_t> makePlus3Scr(const MachineState& s) {
  std::vector<std::uint8_t> out(128, 0);
  std::copy_n("PLUS3DOS", 8, out.begin());
  put8(out, 8, 26);     // soft end of file
  put8(out, 9, 1);      // issue
  put8(out, 10, 0);     // version
  put16(out, 11, 7040); // the file's length, a dword
  put8(out, 15, 3);     // CODE
  put16(out, 16, 6912); // its length
  put16(out, 18, kRamStart);
  unsigned sum = 0;
  for (std::size_t i = 0; i < 127; ++i) sum += out[i];
  put8(out, 127, static_cast<std::uint8_t>(sum));
  std::vector<std::uint8_t> screen = makeScr(s);
  out.insert(out.end(), screen.begin(), screen.end());
  return out;
}

std::vector<std::uint8_t> packZ80Block(std::span<const std::uint8_t> data) {
  std::vector<std::uint8_t> out;
  out.reserve(data.size());
  std::size_t i = 0;
  while (i < data.size()) {
    std::uint8_t b = data[i];
    std::size_t run = 1;
    while (i + run < data.size() && data[i + run] == b && run < kMaxRun) ++run;
    if (run >= 5 || (b == kEd && run >= 2)) {
      out.insert(out.end(), {kEd, kEd, static_cast<std::uint8_t>(run), b});
      i += run;
    } else if (b == kEd) {
      out.push_back(kEd);
      if (++i < data.size()) out.push_back(data[i++]);
    } else {
      out.push_back(b);
      ++i;
    }
  }
  return out;
}

namespace {

std::vector<std::uint8_t> mainHeader(const MachineState& s, std::uint16_t pc, bool packed) {
  std::vector<std::uint8_t> h(30, 0);
  put8(h, 0, hi(s.af));
  put8(h, 1, lo(s.af));
  put16(h, 2, s.bc);
  put16(h, 4, s.hl);
  put16(h, 6, pc);
  put16(h, 8, s.sp);
  put8(h, 10, s.i);
  put8(h, 11, s.r & 0x7F);
  put8(h, 12, static_cast<std::uint8_t>((s.r >> 7) | ((s.border & 7) << 1) | (packed ? 0x20 : 0)));
  put16(h, 13, s.de);
  put16(h, 15, s.bcAlt);
  put16(h, 17, s.deAlt);
  put16(h, 19, s.hlAlt);
  put8(h, 21, hi(s.afAlt));
  put8(h, 22, lo(s.afAlt));
  put16(h, 23, s.iy);
  put16(h, 25, s.ix);
  put8(h, 27, s.iff1);
  put8(h, 28, s.iff2);
  put8(h, 29, s.im & 3);
  return h;
}

std::vector<std::uint8_t> makeZ80Paged(const MachineState& s, int version, std::uint8_t mode,
                                       std::uint8_t last7ffd,
                                       const std::vector<std::uint8_t>& pages, bool packed) {
  std::vector<std::uint8_t> out = makeZ80Header(s, version, mode, last7ffd);
  bool machine128 = z80Is128(version, mode);
  std::vector<std::uint8_t> numbers = pages;
  if (numbers.empty())
    numbers = machine128 ? std::vector<std::uint8_t>{3, 4, 5, 6, 7, 8, 9, 10}
                         : std::vector<std::uint8_t>{4, 5, 8};
  for (std::uint8_t n : numbers) appendZ80Page(out, n, z80PageData(s, machine128, last7ffd, n), packed);
  return out;
}

}  // namespace

std::vector<std::uint8_t> makeZ80V1(const MachineState& s, bool packed) {
  std::vector<std::uint8_t> out = mainHeader(s, s.pc, packed);
  if (packed) {
    std::vector<std::uint8_t> body = packZ80Block(s.ram);
    out.insert(out.end(), body.begin(), body.end());
    out.insert(out.end(), {0x00, kEd, kEd, 0x00});
  } else {
    out.insert(out.end(), s.ram.begin(), s.ram.end());
  }
  return out;
}

std::vector<std::uint8_t> makeZ80Header(const MachineState& s, int version,
                                        std::uint8_t hardwareMode, std::uint8_t last7ffd,
                                        std::uint16_t extraLength) {
  std::uint16_t length = extraLength != 0 ? extraLength : (version == 2 ? 23 : 54);
  std::vector<std::uint8_t> out = mainHeader(s, 0, false);
  push16(out, length);
  std::vector<std::uint8_t> extra(std::max<std::size_t>(length, 4), 0);
  put16(extra, 0, s.pc);
  put8(extra, 2, hardwareMode);
  put8(extra, 3, last7ffd);
  out.insert(out.end(), extra.begin(), extra.begin() + length);
  return out;
}

bool z80Is128(int version, std::uint8_t hardwareMode) {
  return version == 2 ? hardwareMode == 3 || hardwareMode == 4
                      : hardwareMode == 4 || hardwareMode == 5;
}

std::vector<std::uint8_t> z80PageData(const MachineState& s, bool machine128,
                                      std::uint8_t last7ffd, std::uint8_t number) {
  auto slice = [&](std::size_t from) {
    return std::vector<std::uint8_t>(s.ram.begin() + static_cast<std::ptrdiff_t>(from),
                                     s.ram.begin() + static_cast<std::ptrdiff_t>(from + kZ80PageSize));
  };
  if (number == 8) return slice(0);
  if (machine128) {
    if (number == 5) return slice(16384);
    if (number >= 3 && number <= 10 && number - 3 == (last7ffd & 7)) return slice(32768);
  } else {
    if (number == 4) return slice(16384);
    if (number == 5) return slice(32768);
  }
  return std::vector<std::uint8_t>(kZ80PageSize, static_cast<std::uint8_t>(0x40 + number));
}

void appendZ80Page(std::vector<std::uint8_t>& file, std::uint8_t number,
                   std::span<const std::uint8_t> data, bool packed) {
  if (packed) {
    std::vector<std::uint8_t> body = packZ80Block(data);
    push16(file, static_cast<std::uint16_t>(body.size()));
    file.push_back(number);
    file.insert(file.end(), body.begin(), body.end());
  } else {
    push16(file, 0xFFFF);
    file.push_back(number);
    file.insert(file.end(), data.begin(), data.end());
  }
}

std::vector<std::uint8_t> makeZ80V2(const MachineState& s, std::uint8_t hardwareMode,
                                    std::uint8_t last7ffd, const std::vector<std::uint8_t>& pages,
                                    bool packed) {
  return makeZ80Paged(s, 2, hardwareMode, last7ffd, pages, packed);
}

std::vector<std::uint8_t> makeZ80V3(const MachineState& s, std::uint8_t hardwareMode,
                                    std::uint8_t last7ffd, const std::vector<std::uint8_t>& pages,
                                    bool packed) {
  return makeZ80Paged(s, 3, hardwareMode, last7ffd, pages, packed);
}

std::vector<std::uint8_t> szxHeader(std::uint8_t machineId) {
  return {'Z', 'X', 'S', 'T', 1, 4, machineId, 0};
}

void appendSzxBlock(std::vector<std::uint8_t>& file, std::string_view id,
                    std::span<const std::uint8_t> data) {
  file.insert(file.end(), id.begin(), id.begin() + 4);
  std::uint32_t length = static_cast<std::uint32_t>(data.size());
  for (int shift = 0; shift < 32; shift += 8) file.push_back(static_cast<std::uint8_t>(length >> shift));
  file.insert(file.end(), data.begin(), data.end());
}

std::vector<std::uint8_t> szxZ80Regs(const MachineState& s) {
  std::vector<std::uint8_t> out;
  for (std::uint16_t w : {s.af, s.bc, s.de, s.hl, s.afAlt, s.bcAlt, s.deAlt, s.hlAlt, s.ix, s.iy,
                          s.sp, s.pc})
    push16(out, w);
  out.insert(out.end(), {s.i, s.r, s.iff1, s.iff2, s.im});
  out.resize(37, 0);
  return out;
}

std::vector<std::uint8_t> szxSpecRegs(std::uint8_t border, std::uint8_t last7ffd,
                                      std::uint8_t last1ffd) {
  return {border, last7ffd, last1ffd, 0, 0, 0, 0, 0};
}

std::vector<std::uint8_t> layoutBank(const MachineState& s, const MachineLayout& layout,
                                     std::uint8_t bank) {
  for (std::size_t slot = 0; slot < 3; ++slot) {
    if (layout.view[slot] != bank) continue;
    auto from = s.ram.begin() + static_cast<std::ptrdiff_t>(slot * kZ80PageSize);
    return std::vector<std::uint8_t>(from, from + static_cast<std::ptrdiff_t>(kZ80PageSize));
  }
  return std::vector<std::uint8_t>(kZ80PageSize, static_cast<std::uint8_t>(0x60 + bank));
}

std::vector<std::uint8_t> makeZ80Family(const MachineState& s, std::uint8_t hardwareMode,
                                        bool modified, std::uint8_t port35, std::uint8_t last1ffd,
                                        bool pagedBy7ffd, const MachineLayout& layout) {
  std::vector<std::uint8_t> out = makeZ80Header(s, 3, hardwareMode, port35, 55);
  if (modified) out[37] |= 0x80;
  out[86] = last1ffd;
  for (std::uint8_t bank = 0; bank < 16; ++bank) {
    if (((layout.banks >> bank) & 1) == 0) continue;
    std::uint8_t page = pagedBy7ffd ? static_cast<std::uint8_t>(bank + 3) : bank == 5 ? 8 : bank == 2 ? 4 : 5;
    appendZ80Page(out, page, layoutBank(s, layout, bank), true);
  }
  return out;
}

std::vector<std::uint8_t> makeSzxFamily(const MachineState& s, std::uint8_t machineId,
                                        std::uint8_t last7ffd, std::uint8_t last1ffd,
                                        const MachineLayout& layout) {
  std::vector<std::uint8_t> out = szxHeader(machineId);
  appendSzxBlock(out, "Z80R", szxZ80Regs(s));
  appendSzxBlock(out, "SPCR", szxSpecRegs(s.border, last7ffd, last1ffd));
  for (std::uint8_t bank = 0; bank < 16; ++bank)
    if ((layout.banks >> bank) & 1) appendSzxRamPage(out, bank, layoutBank(s, layout, bank), true);
  return out;
}

std::vector<std::uint8_t> bankPattern(std::uint8_t bank) {
  std::vector<std::uint8_t> out(kZ80PageSize);
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<std::uint8_t>(((i >> 6) & 0xF0) | (bank & 0x0F));
  return out;
}

void appendSzxRamPage(std::vector<std::uint8_t>& file, std::uint8_t bank,
                      std::span<const std::uint8_t> data, bool packed) {
  std::vector<std::uint8_t> body = {static_cast<std::uint8_t>(packed ? 1 : 0), 0, bank};
  if (packed) {
    uLongf length = compressBound(static_cast<uLong>(data.size()));
    std::vector<std::uint8_t> packedData(length);
    if (compress2(packedData.data(), &length, data.data(), static_cast<uLong>(data.size()),
                  Z_BEST_COMPRESSION) != Z_OK)
      length = 0;
    body.insert(body.end(), packedData.begin(), packedData.begin() + static_cast<std::ptrdiff_t>(length));
  } else {
    body.insert(body.end(), data.begin(), data.end());
  }
  appendSzxBlock(file, "RAMP", body);
}

std::vector<std::uint8_t> szxBankData(const MachineState& s, bool machine128,
                                      std::uint8_t last7ffd, std::uint8_t bank) {
  auto slice = [&](std::size_t from) {
    return std::vector<std::uint8_t>(s.ram.begin() + static_cast<std::ptrdiff_t>(from),
                                     s.ram.begin() + static_cast<std::ptrdiff_t>(from + kZ80PageSize));
  };
  std::uint8_t paged = machine128 ? static_cast<std::uint8_t>(last7ffd & 7) : 0;
  if (bank == 5) return slice(0);
  if (bank == 2) return slice(16384);
  if (bank == paged) return slice(32768);
  return std::vector<std::uint8_t>(kZ80PageSize, static_cast<std::uint8_t>(0x60 + bank));
}

std::vector<std::uint8_t> makeSzx(const MachineState& s, std::uint8_t machineId,
                                  std::uint8_t last7ffd, bool packed,
                                  const std::vector<std::uint8_t>& banks) {
  bool machine128 = machineId != 1 && machineId != 15;
  std::vector<std::uint8_t> out = szxHeader(machineId);
  const std::uint8_t creator[] = {'z', 'x', 't', 'o', 'o', 'l', 's', 0};
  std::vector<std::uint8_t> crtr(creator, creator + sizeof creator);
  crtr.resize(32 + 4, 0);  // name, major and minor version
  appendSzxBlock(out, "CRTR", crtr);
  appendSzxBlock(out, "Z80R", szxZ80Regs(s));
  appendSzxBlock(out, "SPCR", szxSpecRegs(s.border, machine128 ? last7ffd : 0));
  std::vector<std::uint8_t> numbers = banks;
  if (numbers.empty()) numbers = machine128 ? std::vector<std::uint8_t>{0, 1, 2, 3, 4, 5, 6, 7}
                                            : std::vector<std::uint8_t>{5, 2, 0};
  for (std::uint8_t b : numbers)
    appendSzxRamPage(out, b, szxBankData(s, machine128, last7ffd, b), packed);
  return out;
}

std::uint16_t putBasicProgram(Ram48& ram, const std::vector<BasicLine>& lines,
                              const BasicSetup& setup) {
  std::uint32_t at = setup.prog;
  for (const BasicLine& line : lines) {
    putRamByte(ram, at++, hi(line.number));
    putRamByte(ram, at++, lo(line.number));
    putRamWord(ram, static_cast<std::uint16_t>(at), static_cast<std::uint16_t>(line.body.size() + 1));
    at += 2;
    for (std::uint8_t b : line.body) putRamByte(ram, at++, b);
    putRamByte(ram, at++, 0x0D);
  }
  std::uint16_t vars = static_cast<std::uint16_t>(at);
  for (std::uint8_t b : setup.variables) putRamByte(ram, at++, b);
  putRamByte(ram, at++, 0x80);
  std::uint16_t eLine = static_cast<std::uint16_t>(at);
  putRamByte(ram, at++, 0x0D);
  putRamByte(ram, at++, 0x80);
  std::uint16_t worksp = static_cast<std::uint16_t>(at);

  putRamWord(ram, kProg, setup.prog);
  putRamWord(ram, kVars, vars);
  putRamWord(ram, kELine, eLine);
  putRamWord(ram, kWorksp, worksp);
  putRamWord(ram, kStkbot, worksp);
  putRamWord(ram, kStkend, worksp);
  putRamWord(ram, kChars, setup.chars);
  putRamWord(ram, kUdg, setup.udg);
  putRamByte(ram, kAttrP, setup.attrP);
  putRamByte(ram, kBordcr, setup.bordcr);
  return vars;
}

void appendBasicNumber(std::vector<std::uint8_t>& body, int value) {
  appendBasicText(body, std::to_string(value));
  std::uint16_t magnitude = static_cast<std::uint16_t>(value < 0 ? 65536 + value : value);
  body.insert(body.end(), {0x0E, 0x00, static_cast<std::uint8_t>(value < 0 ? 0xFF : 0x00),
                           lo(magnitude), hi(magnitude), 0x00});
}

void appendBasicText(std::vector<std::uint8_t>& body, std::string_view text) {
  body.insert(body.end(), text.begin(), text.end());
}

}  // namespace zx::test
