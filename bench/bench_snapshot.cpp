// SPDX-License-Identifier: GPL-3.0-or-later
// Speed of the .Z80 unpacker, of loading each snapshot format and of its reader alone.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "common/files.h"
#include "frame/snapshot_input.h"
#include "snapshot/snapshot.h"
#include "snapshot/z80.h"
#include "support/snapshot_files.h"
#include "support/temp_dir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Pages 8, 4 and 5 of a few machines: screens with runs, code-like bytes,
// zero areas and tables, as sampleState fills them.
std::vector<Bytes> packedPages() {
  std::vector<Bytes> pages;
  for (std::uint32_t seed = 1; seed <= 8; ++seed) {
    zx::test::MachineState s = zx::test::sampleState(seed);
    for (std::uint8_t number : {8, 4, 5})
      pages.push_back(zx::test::packZ80Block(zx::test::z80PageData(s, false, 0, number)));
  }
  return pages;
}

void unpackPages(benchmark::State& state) {
  const std::vector<Bytes> pages = packedPages();
  std::vector<std::uint8_t> out(16640);
  for (auto _ : state) {
    for (const Bytes& p : pages) {
      auto used = zx::unpackZ80Block(p.data(), p.size(), out.data(), 16384);
      benchmark::DoNotOptimize(used);
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * pages.size() * 16384));
}
BENCHMARK(unpackPages);

// Unpacks the packed form of one 16K page again and again.
void unpackPacked(benchmark::State& state, const Bytes& page) {
  Bytes packed = zx::test::packZ80Block(page);
  std::vector<std::uint8_t> out(16640);
  for (auto _ : state) {
    auto used = zx::unpackZ80Block(packed.data(), packed.size(), out.data(), 16384);
    benchmark::DoNotOptimize(used);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * 16384));
}

// A hard case: nothing but short runs (6 bytes each), one item per run.
void unpackShortRuns(benchmark::State& state) {
  Bytes page;
  for (std::size_t i = 0; i < 16384; i += 6) page.insert(page.end(), 6, static_cast<std::uint8_t>(i % 5));
  page.resize(16384);
  unpackPacked(state, page);
}
BENCHMARK(unpackShortRuns);

// A hard case the other way: lone ED bytes every few bytes break the copies.
void unpackLoneEds(benchmark::State& state) {
  Bytes page(16384);
  for (std::size_t i = 0; i < page.size(); ++i) page[i] = i % 4 == 0 ? 0xED : static_cast<std::uint8_t>(i);
  unpackPacked(state, page);
}
BENCHMARK(unpackLoneEds);

// loadSnapshot of each format, from a scratch folder (the page cache keeps the
// file, so this measures the reader, not the disk).
struct FormatFile {
  const char* name;
  Bytes (*make)(const zx::test::MachineState&);
};

Bytes z80V1(const zx::test::MachineState& s) { return zx::test::makeZ80V1(s, true); }
Bytes z80V3(const zx::test::MachineState& s) { return zx::test::makeZ80V3(s, 0, 0); }
Bytes z80V3Unpacked(const zx::test::MachineState& s) { return zx::test::makeZ80V3(s, 0, 0, {}, false); }
Bytes z80V3x128(const zx::test::MachineState& s) { return zx::test::makeZ80V3(s, 4, 0); }
Bytes sna128(const zx::test::MachineState& s) { return zx::test::makeSna128(s, 0); }
Bytes szx48(const zx::test::MachineState& s) { return zx::test::makeSzx(s, 1, 0, true); }
Bytes szx48Plain(const zx::test::MachineState& s) { return zx::test::makeSzx(s, 1, 0, false); }
Bytes szx128(const zx::test::MachineState& s) { return zx::test::makeSzx(s, 2, 0, true); }

const FormatFile kFormats[] = {
    {"V1.Z80", z80V1},
    {"V3.Z80", z80V3},
    {"V3PLAIN.Z80", z80V3Unpacked},
    {"V3128K.Z80", z80V3x128},
    {"GAME.SNA", zx::test::makeSna},
    {"GAME.SP", zx::test::makeSpectrumSp},
    {"VGA.SP", zx::test::makeVgaspecSp},
    {"GAME.PRG", zx::test::makePrg},
    {"GAME.SEM", zx::test::makeSem},
    {"GAME.SCR", zx::test::makeScr},
    {"GAME128.SNA", sna128},
    {"GAME.SZX", szx48},
    {"PLAIN.SZX", szx48Plain},
    {"GAME128.SZX", szx128},
};

// The bytes as a file in a scratch folder, found and loaded as the tools do
// it, again and again. The name as typed finds the file at once; the cleaned
// (upper-case) name alone would cost a case-blind scan of the folder above
// the scratch folder, which measures that folder, not the format.
void loadFile(benchmark::State& state, const char* file, const Bytes& bytes) {
  state.SetLabel(file);
  zx::test::TempDir dir;
  dir.write(file, bytes);
  const std::string typed = dir.file(file);
  static zx::Snapshot snapshot;
  for (auto _ : state) {
    zx::SnapshotInput input;
    if (!zx::loadSnapshotInput(typed, true, snapshot, input)) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(snapshot.ram.data());
  }
}

void loadFormat(benchmark::State& state) {
  const FormatFile& format = kFormats[state.range(0)];
  loadFile(state, format.name, format.make(zx::test::sampleState(3)));
}
BENCHMARK(loadFormat)->DenseRange(0, std::size(kFormats) - 1);

// readSnapshot of each format on bytes in memory: the reader alone.
void readFormat(benchmark::State& state) {
  const FormatFile& format = kFormats[state.range(0)];
  state.SetLabel(format.name);
  Bytes bytes = format.make(zx::test::sampleState(3));
  zx::Text name = format.name;
  zx::FileNameParts parts;
  std::optional<zx::SnapshotFormat> detected = zx::detectFormat(name, parts);
  static zx::Snapshot snapshot;
  for (auto _ : state) {
    if (!zx::readSnapshot(*detected, bytes, snapshot))
      state.SkipWithError("read failed");
    benchmark::DoNotOptimize(snapshot.ram.data());
  }
}
BENCHMARK(readFormat)->DenseRange(0, std::size(kFormats) - 1);

// A 64 MB .SZX of 1.3 million pages of one bank, each a zlib stream of a blank
// page: refused at the second page, none of them unpacked.
void readRepeatedPages(benchmark::State& state) {
  zx::test::MachineState s = zx::test::sampleState(3);
  Bytes file = zx::test::szxHeader(1);
  zx::test::appendSzxBlock(file, "Z80R", zx::test::szxZ80Regs(s));
  Bytes page;
  zx::test::appendSzxRamPage(page, 0, Bytes(16384, 0), true);
  while (file.size() + page.size() <= (64u << 20)) file.insert(file.end(), page.begin(), page.end());
  static zx::Snapshot snapshot;
  for (auto _ : state) {
    if (zx::readSzx(file, snapshot).reason != "a RAM bank is stored twice") state.SkipWithError("not refused");
    benchmark::DoNotOptimize(snapshot.ram.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}
BENCHMARK(readRepeatedPages);

// The walk alone: 64 MB of 8-byte blocks the reader steps over, then a sound 48K file's blocks.
void readSteppedOverBlocks(benchmark::State& state) {
  zx::test::MachineState s = zx::test::sampleState(3);
  Bytes sound = zx::test::makeSzx(s, 1);
  Bytes file(sound.begin(), sound.begin() + 8);
  const Bytes empty = {'N', 'U', 'L', 'L', 0, 0, 0, 0};
  while (file.size() + empty.size() + sound.size() <= (64u << 20)) file.insert(file.end(), empty.begin(), empty.end());
  file.insert(file.end(), sound.begin() + 8, sound.end());
  static zx::Snapshot snapshot;
  for (auto _ : state) {
    if (!zx::readSzx(file, snapshot)) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(snapshot.ram.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}
BENCHMARK(readSteppedOverBlocks)->Unit(benchmark::kMillisecond);

// The example program's one state as a packed 48K .Z80 and as a packed .SZX.
const char* const kExamples[] = {"DEMO3.Z80", "DEMO.SZX"};

void loadExample(benchmark::State& state) {
  const char* file = kExamples[state.range(0)];
  Bytes bytes;
  if (!zx::readWholeFile(std::string(ZX_EXAMPLES_DIR) + "/" + file, bytes, 1 << 20)) {
    state.SkipWithError("no example");
    return;
  }
  loadFile(state, file, bytes);
}
BENCHMARK(loadExample)->DenseRange(0, std::size(kExamples) - 1);

}  // namespace

BENCHMARK_MAIN();
