// Writes the seed corpora: small, valid files of every snapshot format built
// from one fixture machine, packed streams, and file names with option texts.
//   fuzz_seeds OUTPUT_DIR   (writes OUTPUT_DIR/<harness>/<seed>)
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "common/text.h"
#include "snapshot/snapshot.h"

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

bool writeSeed(const std::string& dir, std::string_view name, const Bytes& bytes) {
  ::mkdir(dir.c_str(), 0755);
  std::string path = dir + "/" + std::string(name);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

// Snapshot seeds start with the format code the harness loads them as.
Bytes coded(zx::FormatCode code, const Bytes& file) {
  Bytes seed{code};
  append(seed, file);
  return seed;
}

Bytes text(std::string_view s) { return Bytes(s.begin(), s.end()); }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds OUTPUT_DIR\n");
    return 1;
  }
  std::string out = argv[1];
  ::mkdir(out.c_str(), 0755);
  const Bytes ram = fixtureRam();
  bool ok = true;

  std::string snap = out + "/snapshot";
  Bytes sna = withHeader(27, ram);
  zx::putWord(sna.data(), 23, 65000);
  ok &= writeSeed(snap, "sna", coded(zx::kFormatSna, sna));

  Bytes sp = withHeader(38, ram);
  sp[0] = 'S';
  sp[1] = 'P';
  zx::putWord(sp.data(), 2, 49152);
  zx::putWord(sp.data(), 4, 16384);
  ok &= writeSeed(snap, "sp-spectrum", coded(zx::kFormatSpectrumSp, sp));
  ok &= writeSeed(snap, "sp-vgaspec", coded(zx::kFormatVgaspecSp, withHeader(32, ram)));

  Bytes prg = withHeader(256, ram);
  zx::putWord(prg.data(), 240, 65000);
  ok &= writeSeed(snap, "prg", coded(zx::kFormatPrg, prg));

  Bytes sem = text("\x05SPEC1");
  append(sem, ram);
  sem.resize(49198, 0);
  ok &= writeSeed(snap, "sem", coded(zx::kFormatSem, sem));
  sem.resize(49192);
  ok &= writeSeed(snap, "sem-short", coded(zx::kFormatSem, sem));

  ok &= writeSeed(snap, "scr", coded(zx::kFormatScr, Bytes(ram.begin(), ram.begin() + zx::kScreenSize)));

  Bytes z80v1 = z80MainHeader(0x8000, 0);
  append(z80v1, ram);
  ok &= writeSeed(snap, "z80-v1-plain", coded(zx::kFormatZ80, z80v1));
  Bytes z80v1Packed = z80MainHeader(0x8000, 0x20);
  append(z80v1Packed, pack(ram.data(), ram.size()));
  append(z80v1Packed, {0x00, kEd, kEd, 0x00});
  ok &= writeSeed(snap, "z80-v1-packed", coded(zx::kFormatZ80, z80v1Packed));
  ok &= writeSeed(snap, "z80-v2-48k",
                  coded(zx::kFormatZ80, z80Paged(23, 0, ram, {{8, 0}, {4, 16384}, {5, 32768}}, false)));
  ok &= writeSeed(snap, "z80-v3-128k",
                  coded(zx::kFormatZ80,
                        z80Paged(54, 4, ram, {{5, 0}, {8, 0}, {3, 32768}, {4, 16384}}, false)));
  ok &= writeSeed(snap, "z80-v3-plain-page",
                  coded(zx::kFormatZ80, z80Paged(54, 0, ram, {{8, 0}, {4, 16384}, {5, 32768}}, true)));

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

  if (!ok) std::fprintf(stderr, "fuzz_seeds: writing a seed failed\n");
  return ok ? 0 : 1;
}
