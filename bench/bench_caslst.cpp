// SPDX-License-Identifier: GPL-3.0-or-later
// Listing a full 48K program-and-variables block with P, V and C, into memory;
// the same block as a whole .TAP and as a whole .TZX tape, listed and as
// zmakebas text (--bas).
//   bench_caslst --write-tapes DIR   writes those tapes (FULL.TAP, FULL.TZX) for whole runs
//   bench_caslst --write-disk DIR    writes a full 640K TR-DOS disk (FULL640.TRD) and
//                                    a tape of the same files (FULL640.TAP)
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "caslst/header_info.h"
#include "caslst/lister.h"
#include "caslst/tape_block.h"
#include "common/files.h"
#include "tests/support/disk_images.h"
#include "tests/support/tzx_blocks.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void addWord(Bytes& b, unsigned v) {
  b.push_back(static_cast<std::uint8_t>(v & 0xFF));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}

void addNumber(Bytes& b, std::uint8_t exponent, std::uint32_t mantissa) {
  b.push_back(exponent);
  for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<std::uint8_t>(mantissa >> shift));
}

// About 32K of BASIC lines (keywords, strings, hidden numbers) and 16K of
// variables: a number array of fractional values, a character array, strings.
Bytes fullBlock(std::uint16_t& programLength) {
  constexpr std::size_t kBody = 49152;
  Bytes body;
  for (unsigned line = 1; body.size() < 32 * 1024; ++line) {
    Bytes text = {245, '"', 'S', 'C', 'O', 'R', 'E', ' ', 144, 96, '"', ';', 'x', '*', '1', '0', 14};
    addNumber(text, 132, 0x20000000);
    text.insert(text.end(), {':', 250, 'a', 199, 'b', 197, 'c', 203, 236, '1', 14, 0, 0, 1, 0, 0, 16, 2});
    body.push_back(static_cast<std::uint8_t>(line >> 8));
    body.push_back(static_cast<std::uint8_t>(line & 0xFF));
    addWord(body, static_cast<unsigned>(text.size() + 1));
    body.insert(body.end(), text.begin(), text.end());
    body.push_back(13);
  }
  programLength = static_cast<std::uint16_t>(body.size());
  // a$ of 1000 characters
  body.push_back(0x41);
  addWord(body, 1000);
  for (int i = 0; i < 1000; ++i) body.push_back(static_cast<std::uint8_t>('A' + i % 26));
  // c$(40,50)
  body.push_back(0xC3);
  addWord(body, 1 + 4 + 2000);
  body.push_back(2);
  addWord(body, 40);
  addWord(body, 50);
  for (int i = 0; i < 2000; ++i) body.push_back(static_cast<std::uint8_t>(' ' + i % 95));
  // b(n): every element a different fraction, filling the block
  const std::size_t room = kBody - body.size() - 6;
  const unsigned elements = static_cast<unsigned>(room / 5);
  body.push_back(0x82);
  addWord(body, 1 + 2 + elements * 5);
  body.push_back(1);
  addWord(body, elements);
  for (unsigned i = 0; i < elements; ++i) addNumber(body, static_cast<std::uint8_t>(110 + i % 40), 0x12345678u * (i + 1));
  return body;
}

void listFullProgramBlock(benchmark::State& state) {
  std::uint16_t programLength = 0;
  const Bytes body = fullBlock(programLength);
  const zx::caslst::ListerOptions options = zx::caslst::parseListerOptions({"T", "PVC"});
  zx::caslst::TapeHeader header;
  header.dataLength = static_cast<std::uint16_t>(body.size());
  header.programLength = programLength;
  std::size_t bytes = 0;
  for (auto _ : state) {
    zx::caslst::MemorySink sink;
    zx::caslst::ListingWriter writer(sink);
    zx::caslst::ListingState listing(options, writer);
    zx::caslst::writeHeaderInfo(listing, header);
    zx::caslst::handleDataBlock(listing, body);
    writer.flush();
    bytes = sink.bytes().size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["listing_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(listFullProgramBlock)->Unit(benchmark::kMicrosecond);

void dumpFullCodeBlock(benchmark::State& state) {
  const Bytes body(49152, 0xA5);
  const zx::caslst::ListerOptions options = zx::caslst::parseListerOptions({"T", "C"});
  for (auto _ : state) {
    zx::caslst::MemorySink sink;
    zx::caslst::ListingWriter writer(sink);
    zx::caslst::ListingState listing(options, writer);
    listing.fileLineOpen = false;
    zx::caslst::handleDataBlock(listing, body);
    writer.flush();
    benchmark::DoNotOptimize(sink.bytes().data());
  }
}
BENCHMARK(dumpFullCodeBlock)->Unit(benchmark::kMicrosecond);

namespace tzx = zx::test::tzx;

struct FullTapes {
  Bytes tap;
  Bytes tzx;
};

// A program header and its 48K block; in the .TZX on a standard and a turbo
// block with a text and a pause block before them.
FullTapes fullTapes() {
  std::uint16_t programLength = 0;
  const Bytes body = fullBlock(programLength);
  Bytes header = {0};
  for (char c : std::string("full      ")) header.push_back(static_cast<std::uint8_t>(c));
  addWord(header, static_cast<unsigned>(body.size()));
  addWord(header, 10);
  addWord(header, programLength);
  const Bytes headerData = tzx::blockData(0, header), bodyData = tzx::blockData(255, body);
  FullTapes t;
  for (const Bytes* block : {&headerData, &bodyData}) {
    addWord(t.tap, static_cast<unsigned>(block->size()));
    t.tap.insert(t.tap.end(), block->begin(), block->end());
  }
  t.tzx = tzx::join({tzx::fileHeader(), tzx::textBlock("48K program"), tzx::standardBlock(headerData),
                     tzx::pauseBlock(1000), tzx::turboBlock(bodyData)});
  return t;
}

void listWholeTape(benchmark::State& state, bool fromTzx, const char* letters, bool basText = false) {
  const FullTapes tapes = fullTapes();
  const Bytes& tape = fromTzx ? tapes.tzx : tapes.tap;
  zx::caslst::ListerOptions options = zx::caslst::parseListerOptions({"T", letters});
  options.basText = basText;
  for (auto _ : state) {
    zx::caslst::MemorySink sink;
    zx::caslst::ListingWriter writer(sink);
    zx::caslst::ListingState listing(options, writer);
    zx::caslst::listTape(listing, "FULL", tape);
    zx::caslst::finishListing(listing);
    benchmark::DoNotOptimize(sink.bytes().data());
  }
}
BENCHMARK_CAPTURE(listWholeTape, tapPVC, false, "PVC")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(listWholeTape, tzxPVC, true, "PVC")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(listWholeTape, tap, false, "")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(listWholeTape, tzx, true, "")->Unit(benchmark::kMicrosecond);
// --bas against the program listing of the same tape (P).
BENCHMARK_CAPTURE(listWholeTape, tapP, false, "P")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(listWholeTape, tapBas, false, "", true)->Unit(benchmark::kMicrosecond);

namespace img = zx::test::disk;

struct FullDisk {
  Bytes trd;
  Bytes tap;
};

// The FULL program (193 sectors with its autostart line), then code files of
// 48K (192 sectors) and one of what is left: the 2544 sectors of an 80-track,
// two-sided disk behind its catalogue track, every one taken. The tape holds
// the same files, each a header and a data block.
FullDisk fullDisk() {
  constexpr std::size_t kFreeSectors = 159 * 16;
  constexpr std::size_t kCodeSize = 49152;
  std::uint16_t programLength = 0;
  const Bytes program = fullBlock(programLength);
  std::vector<img::TrdosFile> files = {img::trdosBasic("full", program, programLength, 10)};
  FullDisk d;
  auto addTapeFile = [&](unsigned type, const std::string& name, unsigned param1, unsigned param2, const Bytes& data) {
    const Bytes header = tzx::blockData(0, tzx::headerBody(type, name, static_cast<unsigned>(data.size()), param1, param2));
    const Bytes block = tzx::blockData(255, data);
    for (const Bytes* b : {&header, &block}) {
      addWord(d.tap, static_cast<unsigned>(b->size()));
      d.tap.insert(d.tap.end(), b->begin(), b->end());
    }
  };
  addTapeFile(0, "full", 10, programLength, program);
  std::size_t used = files[0].sectors.size() / img::kTrdosSector;
  for (unsigned n = 1; used < kFreeSectors; ++n) {
    const std::size_t size = std::min(kCodeSize, (kFreeSectors - used) * img::kTrdosSector);
    Bytes code(size);
    for (std::size_t i = 0; i < size; ++i) code[i] = static_cast<std::uint8_t>(i * 7 + n);
    const std::string name = "code" + std::to_string(n);
    files.push_back(img::trdosCode(name, 32768, code));
    addTapeFile(3, name, 32768, 32768, code);
    used += img::sectorsFor(size);
  }
  d.trd = img::trdImage(files, "FULL640");
  return d;
}

}  // namespace

// Writes two files into dir; the exit status.
int writeFiles(const std::string& dir, const char* what, const char* firstName, const Bytes& first,
               const char* secondName, const Bytes& second) {
  const bool ok = zx::writeFileAtomic(dir + "/" + firstName, first.data(), first.size()) &&
                  zx::writeFileAtomic(dir + "/" + secondName, second.data(), second.size());
  if (!ok) std::fprintf(stderr, "bench_caslst: cannot write the %s to %s\n", what, dir.c_str());
  return ok ? 0 : 1;
}

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--write-disk") == 0) {
    const FullDisk d = fullDisk();
    return writeFiles(argv[2], "disk", "FULL640.TRD", d.trd, "FULL640.TAP", d.tap);
  }
  if (argc == 3 && std::strcmp(argv[1], "--write-tapes") == 0) {
    const FullTapes t = fullTapes();
    return writeFiles(argv[2], "tapes", "FULL.TAP", t.tap, "FULL.TZX", t.tzx);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
