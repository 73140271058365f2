// Listing a full 48K program-and-variables block with P, V and C, into memory.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "caslst/header_info.h"
#include "caslst/lister.h"
#include "caslst/tape_block.h"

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
  header.param2 = programLength;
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
    listing.firstBlock = false;
    zx::caslst::handleDataBlock(listing, body);
    writer.flush();
    benchmark::DoNotOptimize(sink.bytes().data());
  }
}
BENCHMARK(dumpFullCodeBlock)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
