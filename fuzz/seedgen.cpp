// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the seed corpora: small, valid files of every snapshot format built
// from one fixture machine, packed streams, file names with option texts,
// tapes (.TAP and .TZX), variables and numbers, REELMAKE's words, RAM and screens to draw;
// then the bundled example files, each in its harness's input layout.
//   fuzz_seeds OUTPUT_DIR [EXAMPLES_DIR]   (writes OUTPUT_DIR/<harness>/<seed>)
// EXAMPLES_DIR defaults to the source tree's examples/.
#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/files.h"
#include "common/text.h"
#include "snapshot/snapshot.h"
#include "tests/support/disk_images.h"
#include "tests/support/tzx_blocks.h"
#include "tests/support/zip_files.h"

#ifndef ZX_EXAMPLES_DIR
#define ZX_EXAMPLES_DIR "examples"
#endif

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kEd = 0xED;
constexpr std::size_t kPageSize = 16384;
constexpr std::uint16_t kProgStart = 23755;

// The fixture machine: a striped screen, system variables and a one-line
// BASIC program 10 PRINT "HI" with an empty variables area.
Bytes fixtureRam() {
  Bytes ram(zx::kRamSize, 0);
  for (std::size_t i = 0; i < zx::kScreenBitmapSize; ++i) ram[i] = (i / 32) % 2 ? 0xAA : 0x00;
  for (std::size_t i = 0; i < zx::kAttributeSize; ++i) ram[zx::kScreenBitmapSize + i] = 0x38;
  auto at = [&](std::uint16_t address) { return address - zx::kRamStart; };
  const std::uint8_t line[] = {0x00, 0x0A, 0x05, 0x00, 0xF5, '"', 'H', 'I', '"', 0x0D};
  std::size_t prog = at(kProgStart);
  for (std::size_t i = 0; i < sizeof line; ++i) ram[prog + i] = line[i];
  std::uint16_t vars = static_cast<std::uint16_t>(kProgStart + sizeof line);
  ram[at(vars)] = 0x80;  // end of the variables
  zx::putWord(ram.data(), at(zx::kSysProg), kProgStart);
  zx::putWord(ram.data(), at(zx::kSysVars), vars);
  zx::putWord(ram.data(), at(zx::kSysChars), 15360);
  zx::putWord(ram.data(), at(zx::kSysUdg), 65368);
  ram[at(zx::kSysBordcr)] = 0x38;
  ram[at(zx::kSysAttrP)] = 0x38;
  // A return address on the stack at 65000 for the formats that pop one.
  zx::putWord(ram.data(), at(65000), 0x1234);
  return ram;
}

// Runs of five or more (of ED two or more) become ED ED n b; the byte behind a
// lone ED is never the start of a run.
Bytes pack(const std::uint8_t* data, std::size_t size) {
  Bytes out;
  std::size_t i = 0;
  while (i < size) {
    std::uint8_t b = data[i];
    std::size_t run = 1;
    while (i + run < size && run < 255 && data[i + run] == b) ++run;
    if (run >= 5 || (b == kEd && run >= 2)) {
      out.insert(out.end(), {kEd, kEd, static_cast<std::uint8_t>(run), b});
      i += run;
    } else {
      out.push_back(b);
      ++i;
      if (b == kEd && i < size) out.push_back(data[i++]);
    }
  }
  return out;
}

void append(Bytes& to, const Bytes& tail) { to.insert(to.end(), tail.begin(), tail.end()); }

Bytes withHeader(std::size_t headerSize, const Bytes& ram) {
  Bytes file(headerSize, 0);
  append(file, ram);
  return file;
}

Bytes z80MainHeader(std::uint16_t pc, std::uint8_t flags) {
  Bytes h(30, 0);
  h[0] = 0x12;  // A
  zx::putWord(h.data(), 6, pc);
  zx::putWord(h.data(), 8, 65000);  // SP
  h[12] = flags;
  h[27] = h[28] = 1;  // interrupts on
  h[29] = 1;          // interrupt mode 1
  return h;
}

Bytes z80Paged(std::uint16_t extraLength, std::uint8_t mode, const Bytes& ram,
               const std::vector<std::pair<std::uint8_t, std::size_t>>& pages, bool storePlain) {
  Bytes file = z80MainHeader(0, 0);
  Bytes extra(2 + extraLength, 0);
  zx::putWord(extra.data(), 0, extraLength);
  zx::putWord(extra.data(), 2, 0x8000);  // PC
  extra[4] = mode;
  append(file, extra);
  for (auto [number, offset] : pages) {
    Bytes body = storePlain ? Bytes(ram.begin() + offset, ram.begin() + offset + kPageSize)
                            : pack(ram.data() + offset, kPageSize);
    Bytes head(3, number);
    zx::putWord(head.data(), 0, storePlain ? 0xFFFF : static_cast<std::uint16_t>(body.size()));
    append(file, head);
    append(file, body);
  }
  return file;
}

// A zx-state block: id, length, data.
void appendSzxBlock(Bytes& file, std::string_view id, const Bytes& data) {
  file.insert(file.end(), id.begin(), id.begin() + 4);
  for (int shift = 0; shift < 32; shift += 8)
    file.push_back(static_cast<std::uint8_t>(data.size() >> shift));
  append(file, data);
}

// A .SZX of the fixture machine: Z80R, SPCR, then the banks (RAM thirds for
// 5, 2 and the paged bank, a filled page for the others), zlib-packed or plain.
Bytes szx(std::uint8_t machineId, std::uint8_t last7ffd, const Bytes& ram, const Bytes& banks,
          bool packed, std::uint8_t last1ffd = 0) {
  Bytes file = {'Z', 'X', 'S', 'T', 1, 4, machineId, 0};
  Bytes regs(37, 0);
  zx::putWord(regs.data(), 20, 65000);   // SP
  zx::putWord(regs.data(), 22, 0x1234);  // PC
  regs[28] = 1;                          // IM
  appendSzxBlock(file, "Z80R", regs);
  appendSzxBlock(file, "SPCR", {1, last7ffd, last1ffd, 0, 0, 0, 0, 0});
  const std::uint8_t paged = last7ffd & 7;
  for (std::uint8_t bank : banks) {
    Bytes page(kPageSize, static_cast<std::uint8_t>(0x60 + bank));
    const std::size_t third = bank == 5 ? 0 : bank == 2 ? 1 : bank == paged ? 2 : 3;
    if (third < 3)
      page.assign(ram.begin() + static_cast<std::ptrdiff_t>(third * kPageSize),
                  ram.begin() + static_cast<std::ptrdiff_t>((third + 1) * kPageSize));
    Bytes body = {static_cast<std::uint8_t>(packed ? 1 : 0), 0, bank};
    if (packed) {
      uLongf length = compressBound(kPageSize);
      Bytes data(length);
      if (compress2(data.data(), &length, page.data(), kPageSize, Z_BEST_COMPRESSION) != Z_OK) length = 0;
      data.resize(length);
      append(body, data);
    } else {
      append(body, page);
    }
    appendSzxBlock(file, "RAMP", body);
  }
  return file;
}

bool writeSeed(const std::string& dir, std::string_view name, const Bytes& bytes) {
  ::mkdir(dir.c_str(), 0755);
  std::string path = dir + "/" + std::string(name);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

// Snapshot seeds start with the format the harness reads them as.
Bytes coded(zx::SnapshotFormat format, const Bytes& file) {
  Bytes seed{static_cast<std::uint8_t>(format)};
  append(seed, file);
  return seed;
}

Bytes text(std::string_view s) { return Bytes(s.begin(), s.end()); }

using zx::test::tzx::headerBody;
using zx::test::tzx::tapeBlock;

// A program with colour codes, a number literal, UDG and block graphics, then
// its variables: a$, x, a number array, a character array and a FOR loop.
Bytes programAndVariables(std::uint16_t& programLength) {
  Bytes program = {0x00, 0x0A, 0x12, 0x00, 0xF5, 0x10, 0x02, '"', 'H', 'I', 0x80, 0x90, '"',
                   ';', '1', 0x0E, 0x00, 0x00, 0x01, 0x00, 0x00, 0x0D,
                   0x00, 0x14, 0x03, 0x00, 0xEC, 0x31, 0x0D};
  programLength = static_cast<std::uint16_t>(program.size());
  Bytes variables = {0x41, 0x02, 0x00, 'O', 'K',  // a$
                     0x78, 0x00, 0x00, 0x05, 0x00, 0x00,  // x = 5
                     0x82, 0x0D, 0x00, 0x01, 0x02, 0x00,  // b(2)
                     0x00, 0x00, 0x01, 0x00, 0x00, 0x81, 0x20, 0x00, 0x00, 0x00,
                     0xC3, 0x06, 0x00, 0x01, 0x03, 0x00, 'A', 'B', 'C',  // c$(3)
                     0xE9, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x00,  // FOR i
                     0x00, 0x00, 0x01, 0x00, 0x00, 0x14, 0x00, 0x02,
                     0x80};
  append(program, variables);
  return program;
}

// Archives: several members (stored, deflated, a folder, a nested name), one
// with a code page 437 name, an empty one, and one cut short.
bool writeArchiveSeeds(const std::string& dir) {
  using zx::test::ZipEntry;
  Bytes tape = {0x13, 0x00, 0x00, 0x00, 'G', 'A', 'M', 'E', ' ', ' ', ' ', ' ', ' ', ' ',
                0x05, 0x00, 0x0A, 0x00, 0x05, 0x00, 0x1F, 0x07, 0x00, 0xFF, 1, 2, 3, 4, 5, 0xFA};
  const std::vector<ZipEntry> several = {
      {"README.TXT", text("tapes\n"), false}, {"tapes/", {}, false}, {"tapes/GAME.TAP", tape, true},
      {"SCREEN.SCR", Bytes(6912, 0x38), true}, {"GAME.Z80", Bytes(300, 0xED), false},
  };
  const Bytes zip = zx::test::buildZip(several);
  bool ok = !zip.empty();
  ok &= writeSeed(dir, "several", zip);
  ok &= writeSeed(dir, "cut", Bytes(zip.begin(), zip.begin() + zip.size() / 2));
  const std::vector<ZipEntry> oldName = {{"M\x81LL.TAP", tape, true}};
  ok &= writeSeed(dir, "code-page-437-name", zx::test::buildZip(oldName));
  Bytes empty(22, 0);  // the end record alone
  empty[0] = 'P', empty[1] = 'K', empty[2] = 0x05, empty[3] = 0x06;
  ok &= writeSeed(dir, "empty", empty);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: fuzz_seeds OUTPUT_DIR [EXAMPLES_DIR]\n");
    return 1;
  }
  std::string out = argv[1];
  const std::string examples = argc == 3 ? argv[2] : ZX_EXAMPLES_DIR;
  ::mkdir(out.c_str(), 0755);
  const Bytes ram = fixtureRam();
  bool ok = true;

  std::string snap = out + "/snapshot";
  Bytes sna = withHeader(27, ram);
  zx::putWord(sna.data(), 23, 65000);
  ok &= writeSeed(snap, "sna", coded(zx::SnapshotFormat::Sna, sna));
  // The 128K kinds: PC, 7FFD and the TR-DOS flag behind the 48K, then five
  // banks, or six when bank 2 or 5 is paged at 49152.
  for (const std::uint8_t last7ffd : {0x03, 0x05}) {
    Bytes sna128 = sna;
    append(sna128, {0x34, 0x12, last7ffd, 0});
    sna128.resize(sna128.size() + (last7ffd == 0x05 ? 6 : 5) * kPageSize, 0x60);
    ok &= writeSeed(snap, last7ffd == 0x05 ? "sna-128k-six-banks" : "sna-128k", coded(zx::SnapshotFormat::Sna, sna128));
  }

  Bytes sp = withHeader(38, ram);
  sp[0] = 'S';
  sp[1] = 'P';
  zx::putWord(sp.data(), 2, 49152);
  zx::putWord(sp.data(), 4, 16384);
  ok &= writeSeed(snap, "sp-signed", coded(zx::SnapshotFormat::SpectrumSp, sp));
  ok &= writeSeed(snap, "sp-vga", coded(zx::SnapshotFormat::VgaspecSp, withHeader(32, ram)));

  Bytes prg = withHeader(256, ram);
  zx::putWord(prg.data(), 240, 65000);
  ok &= writeSeed(snap, "prg", coded(zx::SnapshotFormat::Prg, prg));

  Bytes sem = text("\x05SPEC1");
  append(sem, ram);
  sem.resize(49198, 0);
  ok &= writeSeed(snap, "sem", coded(zx::SnapshotFormat::Sem, sem));
  sem.resize(49192);
  ok &= writeSeed(snap, "sem-short", coded(zx::SnapshotFormat::Sem, sem));

  ok &= writeSeed(snap, "scr", coded(zx::SnapshotFormat::Scr, Bytes(ram.begin(), ram.begin() + zx::kScreenSize)));
  ok &= writeSeed(snap, "scr-bitmap",
                  coded(zx::SnapshotFormat::Scr, Bytes(ram.begin(), ram.begin() + zx::kScreenBitmapSize)));
  // A +3DOS header: signature, 26, issue, version, the file's length, CODE of
  // 6912 bytes at 16384, then the checksum of bytes 0 to 126.
  Bytes plus3 = {'P', 'L', 'U', 'S', '3', 'D', 'O', 'S', 26, 1, 0, 0x80, 0x1B, 0, 0, 3, 0x00, 0x1B, 0x00, 0x40};
  plus3.resize(127, 0);
  unsigned sum = 0;
  for (std::uint8_t b : plus3) sum += b;
  plus3.push_back(static_cast<std::uint8_t>(sum));
  append(plus3, Bytes(ram.begin(), ram.begin() + zx::kScreenSize));
  ok &= writeSeed(snap, "scr-plus3", coded(zx::SnapshotFormat::Scr, plus3));

  Bytes z80v1 = z80MainHeader(0x8000, 0);
  append(z80v1, ram);
  ok &= writeSeed(snap, "z80-v1-plain", coded(zx::SnapshotFormat::Z80, z80v1));
  Bytes z80v1Packed = z80MainHeader(0x8000, 0x20);
  append(z80v1Packed, pack(ram.data(), ram.size()));
  append(z80v1Packed, {0x00, kEd, kEd, 0x00});
  ok &= writeSeed(snap, "z80-v1-packed", coded(zx::SnapshotFormat::Z80, z80v1Packed));
  ok &= writeSeed(snap, "z80-v2-48k",
                  coded(zx::SnapshotFormat::Z80, z80Paged(23, 0, ram, {{8, 0}, {4, 16384}, {5, 32768}}, false)));
  ok &= writeSeed(snap, "z80-v3-128k",
                  coded(zx::SnapshotFormat::Z80,
                        z80Paged(54, 4, ram, {{5, 0}, {8, 0}, {3, 32768}, {4, 16384}}, false)));
  // The rest of the family in .Z80: banks as pages 3 up, the 48K pages for
  // 16K and Timex, the 1FFD byte behind a 55-byte extra header.
  auto z80Machine = [&](std::uint16_t extraLength, std::uint8_t mode, std::uint8_t port35,
                        std::uint8_t emulation, std::uint8_t last1ffd,
                        const std::vector<std::pair<std::uint8_t, std::size_t>>& pages) {
    Bytes file = z80Paged(extraLength, mode, ram, pages, false);
    file[35] = port35;
    file[37] = emulation;
    if (extraLength == 55) file[86] = last1ffd;
    return coded(zx::SnapshotFormat::Z80, file);
  };
  ok &= writeSeed(snap, "z80-v3-16k", z80Machine(54, 0, 0, 0x80, 0, {{8, 0}}));
  ok &= writeSeed(snap, "z80-v3-128k-bank2", z80Machine(54, 4, 0x02, 0, 0, {{8, 0}, {5, 16384}}));
  ok &= writeSeed(snap, "z80-v2-pentagon", z80Machine(23, 9, 0x01, 0, 0, {{8, 0}, {5, 16384}, {4, 32768}}));
  ok &= writeSeed(snap, "z80-v3-plus3-special",
                  z80Machine(55, 7, 0x00, 0, 0x07, {{10, 0}, {9, 16384}, {6, 32768}}));
  ok &= writeSeed(snap, "z80-v3-plus2a-modified", z80Machine(55, 7, 0x03, 0x80, 0x00, {{8, 0}, {5, 16384}, {6, 32768}}));
  ok &= writeSeed(snap, "z80-v3-scorpion-bank12",
                  z80Machine(55, 10, 0x04, 0, 0x10, {{8, 0}, {5, 16384}, {15, 32768}}));
  ok &= writeSeed(snap, "z80-v3-tc2068", z80Machine(54, 15, 0x00, 0, 0, {{8, 0}, {4, 16384}, {5, 32768}}));
  ok &= writeSeed(snap, "z80-v3-plain-page",
                  coded(zx::SnapshotFormat::Z80, z80Paged(54, 0, ram, {{8, 0}, {4, 16384}, {5, 32768}}, true)));

  // zx-state files of each machine the reader takes, packed and plain.
  std::string szxDir = out + "/szx";
  const Bytes banks48 = {5, 2, 0}, banks128 = {0, 1, 2, 3, 4, 5, 6, 7};
  ok &= writeSeed(szxDir, "48k-packed", szx(1, 0, ram, banks48, true));
  ok &= writeSeed(szxDir, "48k-plain", szx(1, 0, ram, banks48, false));
  ok &= writeSeed(szxDir, "ntsc48k-packed", szx(15, 0, ram, banks48, true));
  ok &= writeSeed(szxDir, "128k-packed-bank3", szx(2, 0x13, ram, banks128, true));
  ok &= writeSeed(szxDir, "128k-plain-bank0", szx(2, 0x00, ram, banks128, false));
  ok &= writeSeed(szxDir, "plus2-packed-bank5", szx(3, 0x05, ram, banks128, true));
  ok &= writeSeed(szxDir, "pentagon-plain-bank2", szx(7, 0x02, ram, {5, 2}, false));
  // The rest of the family: 16K, +2A and +3 (normal and special paging),
  // Scorpion (its high banks), the Timex machines with their ports, ULAplus.
  Bytes banks256;
  for (std::uint8_t bank = 0; bank < 16; ++bank) banks256.push_back(bank);
  ok &= writeSeed(szxDir, "16k-packed", szx(0, 0, ram, {5}, true));
  ok &= writeSeed(szxDir, "plus2a-special-set2", szx(4, 0x00, ram, banks128, true, 0x05));
  ok &= writeSeed(szxDir, "plus3-plain-bank7", szx(5, 0x07, ram, banks128, false, 0x04));
  ok &= writeSeed(szxDir, "scorpion-bank11", szx(10, 0x03, ram, banks256, true, 0x10));
  ok &= writeSeed(szxDir, "tc2048-packed", szx(8, 0, ram, banks48, true));
  Bytes tc2068 = szx(9, 0, ram, banks48, true);
  appendSzxBlock(tc2068, "SCLD", {0x00, 0x06});
  ok &= writeSeed(szxDir, "tc2068-scld", tc2068);
  Bytes ulaPlus = szx(1, 0, ram, banks48, true);
  Bytes pltt = {1, 0};
  for (int i = 0; i < 64; ++i) pltt.push_back(static_cast<std::uint8_t>(i * 4));
  appendSzxBlock(ulaPlus, "PLTT", pltt);
  ok &= writeSeed(szxDir, "48k-ulaplus", ulaPlus);
  // Blocks the reader steps over between the port and the pages.
  Bytes unknownBlocks = szx(1, 0, ram, {}, true);
  const std::size_t pagesStart = unknownBlocks.size();
  appendSzxBlock(unknownBlocks, "CRTR", Bytes(36, 0));
  appendSzxBlock(unknownBlocks, "NULL", {});
  const Bytes full48 = szx(1, 0, ram, banks48, true);
  append(unknownBlocks, Bytes(full48.begin() + static_cast<std::ptrdiff_t>(pagesStart), full48.end()));
  ok &= writeSeed(szxDir, "48k-unknown-blocks", unknownBlocks);
  // And behind their format for the snapshot harness, which writes them as .SEM.
  ok &= writeSeed(snap, "szx-48k-packed", coded(zx::SnapshotFormat::Szx, full48));
  ok &= writeSeed(snap, "szx-128k-plain-bank5",
                  coded(zx::SnapshotFormat::Szx, szx(2, 0x05, ram, banks128, false)));
  ok &= writeSeed(snap, "szx-plus3-special", coded(zx::SnapshotFormat::Szx, szx(5, 0, ram, banks128, true, 0x07)));
  ok &= writeSeed(snap, "szx-16k", coded(zx::SnapshotFormat::Szx, szx(0, 0, ram, {5}, true)));

  // Packed streams: the wanted count as a little-endian word, then the bytes.
  std::string unpack = out + "/unpack";
  auto stream = [](std::uint16_t wanted, const Bytes& packed) {
    Bytes seed(2);
    zx::putWord(seed.data(), 0, wanted);
    append(seed, packed);
    return seed;
  };
  ok &= writeSeed(unpack, "run", stream(16, {kEd, kEd, 16, 0x41}));
  ok &= writeSeed(unpack, "empty-run", stream(1, {kEd, kEd, 0, 0x41, 0x41}));
  ok &= writeSeed(unpack, "lone-ed", stream(2, {kEd, 0x41}));
  ok &= writeSeed(unpack, "mixed", stream(12, {1, 2, kEd, kEd, 5, 0, kEd, 3, kEd, kEd, 2, kEd}));
  ok &= writeSeed(unpack, "page", stream(kPageSize, pack(ram.data(), kPageSize)));
  ok &= writeSeed(unpack, "screen-page", stream(kPageSize, pack(ram.data() + 32768, kPageSize)));

  // Names: six parameter bytes (capacity, field number, number word, width,
  // character), the name, a NUL, then an option or extension text.
  std::string names = out + "/filename";
  auto named = [](std::string_view name, std::string_view other) {
    Bytes seed{79, 2, 0x39, 0x30, 5, '.'};
    append(seed, text(name));
    seed.push_back(0);
    append(seed, text(other));
    return seed;
  };
  ok &= writeSeed(names, "dos-path", named("C:\\SPEC\\GAME.Z80", ".TAP"));
  ok &= writeSeed(names, "two-stops", named("game.v2.z80", "R|P"));
  ok &= writeSeed(names, "long-base", named("VERYLONGNAME.SNA", "/P|/P:5"));
  ok &= writeSeed(names, "device", named("prn", ".TAP"));
  ok &= writeSeed(names, "com-port", named("COM1", "COM0|LPT9|NUL"));
  ok &= writeSeed(names, "dot-dot", named("../x/./GAME", ".SCRX"));
  ok &= writeSeed(names, "unix-path", named("/tmp/Game Files/Pic.scr", "PV C|H"));
  ok &= writeSeed(names, "sp", named("shot.sp", "||"));

  // Tapes: an option byte (P, V, C, H, W, G, E and a refusing sink in bit 7),
  // the sink's room, then the .TAP bytes.
  std::uint16_t programLength = 0;
  const Bytes program = programAndVariables(programLength);
  const Bytes screen(ram.begin(), ram.begin() + zx::kScreenSize);
  Bytes tape = tapeBlock(0, headerBody(0, "demo", static_cast<std::uint16_t>(program.size()), 10, programLength));
  append(tape, tapeBlock(0xFF, program));
  append(tape, tapeBlock(0, headerBody(3, "code", 8, 32768, 32768)));
  append(tape, tapeBlock(0xFF, {0xF3, 0xAF, 0x11, 0xFF, 0xFF, 0xC3, 0xCB, 0x11}));
  append(tape, tapeBlock(0, headerBody(1, "nums", 13, 0, 0)));
  append(tape, tapeBlock(0xFF, Bytes(program.begin() + programLength + 11, program.begin() + programLength + 27)));
  append(tape, tapeBlock(0xFF, {1, 2, 3}));  // a block without a header
  std::string tapes = out + "/caslst";
  auto listed = [](std::uint8_t options, const Bytes& tapeBytes) {
    Bytes seed{options, 4};
    append(seed, tapeBytes);
    return seed;
  };
  ok &= writeSeed(tapes, "plain", listed(0x00, tape));
  ok &= writeSeed(tapes, "program-variables", listed(0x03, tape));
  ok &= writeSeed(tapes, "every-letter", listed(0x7F, tape));
  ok &= writeSeed(tapes, "code-windows-graphics", listed(0x34, tape));
  ok &= writeSeed(tapes, "refusing-sink", listed(0xC3, tape));
  Bytes screenTape = tapeBlock(0, headerBody(3, "screen", 6912, 16384, 32768));
  append(screenTape, tapeBlock(0xFF, screen));
  ok &= writeSeed(tapes, "screen-dump", listed(0x04, screenTape));
  Bytes cut = tape;
  cut.resize(cut.size() - 3);
  cut[40] ^= 1;  // a wrong checksum in the program block
  ok &= writeSeed(tapes, "cut-and-bad-checksum", listed(0x43, cut));

  // .TZX: option byte (K in bit 7), then the file behind its 8-byte signature.
  // The tape above on every data kind, then each other kind between two blocks.
  namespace tzx = zx::test::tzx;
  std::string tzxSeeds = out + "/tzx";
  constexpr std::size_t kTzxSignatureSize = 8;
  auto behindSignature = [&](std::uint8_t options, const Bytes& file) {
    Bytes seed{options};
    seed.insert(seed.end(), file.begin() + kTzxSignatureSize, file.end());
    return seed;
  };
  Bytes everyData = tzx::fileHeader();
  for (std::size_t at = 0, i = 0; at < tape.size(); ++i) {
    const std::size_t length = zx::wordAt(tape.data(), at);
    const Bytes block(tape.begin() + static_cast<long>(at + 2), tape.begin() + static_cast<long>(at + 2 + length));
    append(everyData, i % 3 == 0 ? tzx::standardBlock(block) : i % 3 == 1 ? tzx::turboBlock(block, 5)
                                                                           : tzx::pureDataBlock(block, 1));
    at += 2 + length;
  }
  ok &= writeSeed(tzxSeeds, "every-data-kind", behindSignature(0x07, everyData));
  const Bytes code = tzx::blockData(0xFF, {0xF3, 0xAF, 0xC9});
  for (const tzx::NamedBlock& other : tzx::nonDataBlocks()) {
    const Bytes file = tzx::join({tzx::fileHeader(), tzx::standardBlock(code), other.bytes, tzx::turboBlock(code)});
    ok &= writeSeed(tzxSeeds, std::string("between-") + other.name, behindSignature(0x04, file));
  }
  const Bytes refused = tzx::join({tzx::fileHeader(), tzx::standardBlock(tzx::blockData(3, {1})),
                                   tzx::pureDataBlock(code), {0x36}});
  ok &= writeSeed(tzxSeeds, "keep-going-unknown-id", behindSignature(0xC4, refused));

  // Variables area and numbers: option byte, width, decimals, then the area.
  std::string values = out + "/caslst_values";
  auto area = [](std::uint8_t options, std::uint8_t width, std::uint8_t decimals, const Bytes& bytes) {
    Bytes seed{options, width, decimals};
    append(seed, bytes);
    return seed;
  };
  ok &= writeSeed(values, "variables", area(0, 12, 3, Bytes(program.begin() + programLength, program.end())));
  ok &= writeSeed(values, "number-2.5", area(0, 1, 10, {0x82, 0x20, 0x00, 0x00, 0x00}));
  ok &= writeSeed(values, "number-negative-int", area(0, 8, 0, {0x00, 0xFF, 0x38, 0xFF, 0x00}));
  ok &= writeSeed(values, "number-largest", area(0x30, 60, 10, {0xFF, 0x7F, 0xFF, 0xFF, 0xFF}));
  ok &= writeSeed(values, "number-smallest", area(0, 1, 10, {0x01, 0x00, 0x00, 0x00, 0x01}));

  // REELMAKE: byte 0 picks numbers (0), option words (1) or a tape image (2).
  std::string reel = out + "/reelmake";
  auto part = [](std::uint8_t which, std::string_view rest) {
    Bytes seed{which};
    append(seed, text(rest));
    return seed;
  };
  ok &= writeSeed(reel, "decimal", part(0, "32768"));
  ok &= writeSeed(reel, "hex", part(0, "-$7FFFFFFF"));
  ok &= writeSeed(reel, "limit", part(0, "+2147483648"));
  ok &= writeSeed(reel, "options", part(1, std::string_view("/p\0/P:$1F|x\0/P:", 15)));
  ok &= writeSeed(reel, "cut-sign", part(1, "/P:-1"));
  Bytes image{2, 0, 0x00, 0x80};
  append(image, text("Code"));
  image.push_back(0);
  append(image, {0xF3, 0xAF, 0xC9});
  ok &= writeSeed(reel, "bytes-image", image);
  Bytes programImage{2, 0, 10, 0};
  append(programImage, text("demo program"));
  programImage.push_back(0);
  append(programImage, program);
  ok &= writeSeed(reel, "program-image", programImage);

  // BASVIEW: options, PROG, VARS, CHARS, UDG, ATTR_P, the script keys, the program.
  std::string view = out + "/basview";
  auto walked = [](std::uint8_t options, std::uint16_t prog, std::uint16_t vars, std::uint16_t chars,
                   std::uint16_t udg, const Bytes& keys, const Bytes& programBytes) {
    Bytes seed(11);
    seed[0] = options;
    zx::putWord(seed.data(), 1, prog);
    zx::putWord(seed.data(), 3, vars);
    zx::putWord(seed.data(), 5, chars);
    zx::putWord(seed.data(), 7, udg);
    seed[9] = 0x38;
    seed[10] = static_cast<std::uint8_t>(keys.size());
    append(seed, keys);
    append(seed, programBytes);
    return seed;
  };
  const Bytes lines(program.begin(), program.begin() + programLength);
  ok &= writeSeed(view, "program", walked(0, 0, programLength, 15360, 65368, {}, lines));
  ok &= writeSeed(view, "every-option", walked(0x7F, 0, programLength, 15360, 65368, {'S', 'N'}, lines));
  ok &= writeSeed(view, "top-of-memory", walked(0x90, 65530, 65535, 65000, 65535, {'N', 'Q'}, lines));
  ok &= writeSeed(view, "quit", walked(0x04, 0, programLength, 15360, 65368, {27}, lines));

  // PICVIEW: flags, fixed attribute, border, then the screen.
  std::string pic = out + "/picview";
  // Flags (two-colour, attributes, Spectrum colours, FLASH phase, 640x200), ATTR_P, border.
  auto rendered = [](const Bytes& pixels, std::uint8_t flags) {
    Bytes seed{flags, 0xB8, 2};
    append(seed, pixels);
    return seed;
  };
  ok &= writeSeed(pic, "spectrum-colours", rendered(screen, 0x06));
  ok &= writeSeed(pic, "two-colour-200", rendered(screen, 0x11));
  ok &= writeSeed(pic, "fixed-flash-standard", rendered(screen, 0x08));

  // The bundled examples, as the tools get them; an example that cannot be
  // read fails the run and gives no seed.
  constexpr std::size_t kExampleLimit = 1 << 20;  // the largest example is a 48K snapshot
  auto example = [&](const char* name, Bytes& bytes) {
    if (zx::readWholeFile(examples + "/" + name, bytes, kExampleLimit)) return true;
    std::fprintf(stderr, "fuzz_seeds: cannot read %s/%s\n", examples.c_str(), name);
    ok = false;
    return false;
  };
  Bytes file;
  const struct {
    const char* file;
    zx::SnapshotFormat format;
  } snapshots[] = {
      {"DEMO1.Z80", zx::SnapshotFormat::Z80},        {"DEMO2.Z80", zx::SnapshotFormat::Z80},
      {"DEMO3.Z80", zx::SnapshotFormat::Z80},        {"DEMO128.Z80", zx::SnapshotFormat::Z80},
      {"DEMO.SNA", zx::SnapshotFormat::Sna},         {"DEMO.SP", zx::SnapshotFormat::SpectrumSp},
      {"DEMOVGA.SP", zx::SnapshotFormat::VgaspecSp}, {"DEMO.PRG", zx::SnapshotFormat::Prg},
      {"SCREEN.SCR", zx::SnapshotFormat::Scr},       {"DEMO.SZX", zx::SnapshotFormat::Szx},
      {"DEMOP2.Z80", zx::SnapshotFormat::Z80},       {"DEMOP3.Z80", zx::SnapshotFormat::Z80},
      {"DEMOPENT.Z80", zx::SnapshotFormat::Z80},     {"DEMOTC.Z80", zx::SnapshotFormat::Z80},
  };
  for (const auto& s : snapshots)
    if (example(s.file, file)) ok &= writeSeed(snap, std::string("example-") + s.file, coded(s.format, file));
  for (const char* name : {"DEMO.SZX", "DEMO16K.SZX", "DEMOP2A.SZX", "DEMOSCRP.SZX"})
    if (example(name, file)) ok &= writeSeed(szxDir, std::string("example-") + name, file);

  // Each tape with P, V and C, and with every letter.
  for (const char* name : {"BASIC.TAP", "CODE.TAP", "SCREEN.TAP", "NOHEADER.TAP"}) {
    if (!example(name, file)) continue;
    ok &= writeSeed(tapes, std::string("example-pvc-") + name, listed(0x07, file));
    ok &= writeSeed(tapes, std::string("example-every-letter-") + name, listed(0x7F, file));
  }

  if (example("BASIC.TZX", file)) {
    ok &= writeSeed(tapes, "example-pvc-BASIC.TZX", listed(0x07, file));
    ok &= writeSeed(tzxSeeds, "example-pvc-BASIC.TZX", behindSignature(0x07, file));
    ok &= writeSeed(tzxSeeds, "example-every-letter-BASIC.TZX", behindSignature(0xFF, file));
  }

  // DEMO.SNA's program and variables (PROG to E_LINE) with its own system
  // variables, PROG taken as it is (bit 7).
  constexpr std::uint16_t kSysELine = 23641;
  auto demo = std::make_unique<zx::Snapshot>();
  if (example("DEMO.SNA", file)) {
    const bool full = zx::readSna(file, *demo).ok;
    const std::uint8_t* demoRam = demo->ram.data();
    auto word = [&](std::uint16_t address) { return zx::wordAt(demoRam, address - zx::kRamStart); };
    const std::uint16_t prog = full ? word(zx::kSysProg) : 0, eLine = full ? word(kSysELine) : 0;
    if (prog >= zx::kRamStart && eLine > prog) {
      const Bytes area(demoRam + (prog - zx::kRamStart), demoRam + (eLine - zx::kRamStart));
      auto demoSeed = [&](std::uint8_t options, const Bytes& keys) {
        Bytes seed = walked(options, prog, word(zx::kSysVars), word(zx::kSysChars), word(zx::kSysUdg), keys, area);
        seed[9] = demoRam[zx::kSysAttrP - zx::kRamStart];
        return seed;
      };
      ok &= writeSeed(view, "example-DEMO.SNA", demoSeed(0x80, {}));
      ok &= writeSeed(view, "example-DEMO.SNA-spaces-udgs", demoSeed(0x91, {'S', 'N'}));
    } else {
      std::fprintf(stderr, "fuzz_seeds: DEMO.SNA is no 48K .SNA with a program\n");
      ok = false;
    }
  }

  // SCREEN.SCR's 6912 bytes in the Spectrum colours, placed on 640x350 and 640x200.
  if (example("SCREEN.SCR", file)) {
    ok &= writeSeed(pic, "example-SCREEN.SCR", rendered(file, 0x06));
    ok &= writeSeed(pic, "example-SCREEN.SCR-640x200", rendered(file, 0x16));
  }

  // The disk readers: each example disk whole, and cut short behind its
  // catalogue and first files, so that mutations reach the catalogue fast.
  namespace disk = zx::test::disk;
  const struct {
    const char* file;
    const char* harness;
    std::size_t cut;
  } disks[] = {
      {"DISK.TRD", "trd", 16 * 256 + 3 * 256},
      {"DISK.SCL", "scl", 9 + 3 * 14 + 2 * 256},
      {"EXAMPLE.$B", "hobeta", 17 + 256},
      {"DISK.DSK", "plus3_dsk", 256 + 2 * (256 + 9 * 512)},
  };
  for (const auto& d : disks) {
    if (!example(d.file, file)) continue;
    ok &= writeSeed(out + "/" + d.harness, std::string("example-") + d.file, file);
    file.resize(std::min(file.size(), d.cut));
    ok &= writeSeed(out + "/" + d.harness, std::string("example-cut-") + d.file, file);
  }
  // Small disks of every entry kind, an 80-track one-sided TRD cut to its
  // first track, and a +3 file over two extents.
  const Bytes small = {0x00, 0x0A, 0x02, 0x00, 0xEA, 0x0D};
  const std::vector<disk::TrdosFile> kinds = {
      disk::trdosBasic("prog", small, 6, 10), disk::trdosCode("code", 32768, small),
      disk::trdosFile("nums", 'D', 0x8100, 6, small), disk::trdosFile("text", '#', 0, 6, small)};
  Bytes trd = disk::trdImage(kinds, "SEEDS", 0x18);
  trd.resize(16 * 256 + 4 * 256);
  ok &= writeSeed(out + "/trd", "kinds-80-one-side", trd);
  ok &= writeSeed(out + "/scl", "kinds", disk::sclImage(kinds));
  ok &= writeSeed(out + "/hobeta", "code", disk::hobetaFile(kinds[1]));
  Bytes dsk = disk::plus3Dsk(disk::plus3Data({{"BIG", "BIN", disk::plus3File(3, 0, 0, Bytes(17000, 0x55))},
                                              {"RAW", "", small}}),
                             false);
  dsk.resize(256 + 6 * (256 + 9 * 512));
  ok &= writeSeed(out + "/plus3_dsk", "two-extents", dsk);
  ok &= writeArchiveSeeds(out + "/archive");

  if (!ok) std::fprintf(stderr, "fuzz_seeds: not every seed was written\n");
  return ok ? 0 : 1;
}
