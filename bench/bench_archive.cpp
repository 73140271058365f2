// SPDX-License-Identifier: GPL-3.0-or-later
// What a tape inside a .zip costs to reach: the archive opened and its member
// read, beside the same tape read unpacked from a file.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "archive/archive.h"
#include "common/files.h"
#include "support/snapshot_files.h"
#include "support/temp_dir.h"
#include "support/tzx_blocks.h"
#include "support/zip_files.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace zx::test::tzx;

constexpr std::size_t kScreenSize = 6912;
constexpr std::size_t kRamStart = 16384;
constexpr std::size_t kCodeStart = 24576;  // code-like bytes, tables and zero areas up to the RAM's end
constexpr std::size_t kCodeSize = 65536 - kCodeStart;
constexpr std::size_t kBound = std::size_t{64} << 20;  // CASLST's bound on a tape inside an archive

// A typical game tape of some 50 KB: a loader header, a screen and a code
// block, the bytes from a sample machine's RAM.
Bytes typicalTape() {
  const zx::test::MachineState machine = zx::test::sampleState(3);
  const Bytes screen(machine.ram.begin(), machine.ram.begin() + kScreenSize);
  const Bytes code(machine.ram.begin() + (kCodeStart - kRamStart), machine.ram.end());
  Bytes tape;
  add(tape, headerBlock(3, "SCREEN", kScreenSize, 16384, 32768));
  add(tape, tapeBlock(0xFF, screen));
  add(tape, headerBlock(3, "GAME", kCodeSize, 24576, 32768));
  add(tape, tapeBlock(0xFF, code));
  return tape;
}

struct Files {
  zx::test::TempDir dir;
  Bytes tape = typicalTape();
  Bytes zip;
  Files() {
    const std::vector<zx::test::ZipEntry> entries = {{"GAME.TAP", tape, true}};
    zip = zx::test::buildZip(entries);
    dir.write("GAME.TAP", tape);
    dir.write("GAME.ZIP", zip);
  }
};

const Files& files() {
  static const Files f;
  return f;
}

void report(benchmark::State& state) {
  state.counters["tape"] = static_cast<double>(files().tape.size());
  state.counters["zip"] = static_cast<double>(files().zip.size());
}

// Opens the archive a way and reads its member, again and again.
template <class Open>
void openAndRead(benchmark::State& state, Open open) {
  zx::FileBytes out;
  for (auto _ : state) {
    zx::archive::Archive archive;
    if (!open(archive) || !archive.read(archive.members()[0], kBound, out)) state.SkipWithError("refused");
    benchmark::DoNotOptimize(out.data());
  }
  report(state);
}

// The archive in memory, as a tool holds its input.
void openAndReadFromMemory(benchmark::State& state) {
  openAndRead(state, [](zx::archive::Archive& archive) { return bool(archive.openBytes(files().zip)); });
}
BENCHMARK(openAndReadFromMemory);

// The archive read whole from its file first, as a tool reads its input.
void readFileOpenAndRead(benchmark::State& state) {
  zx::FileBytes bytes;
  openAndRead(state, [&](zx::archive::Archive& archive) {
    return zx::readWholeFile(files().dir.file("GAME.ZIP"), bytes, kBound) && archive.openBytes(bytes);
  });
}
BENCHMARK(readFileOpenAndRead);

// libzip reading the file itself.
void openFileAndRead(benchmark::State& state) {
  openAndRead(state, [](zx::archive::Archive& archive) { return bool(archive.openFile(files().dir.file("GAME.ZIP"))); });
}
BENCHMARK(openFileAndRead);

// The baseline: the same tape unpacked, read whole as CASLST reads it.
void readUnpackedTape(benchmark::State& state) {
  const std::string path = files().dir.file("GAME.TAP");
  zx::FileBytes bytes;
  for (auto _ : state) {
    if (!zx::readWholeFile(path, bytes, kBound)) state.SkipWithError("refused");
    benchmark::DoNotOptimize(bytes.data());
  }
  report(state);
}
BENCHMARK(readUnpackedTape);

}  // namespace

BENCHMARK_MAIN();
