// SPDX-License-Identifier: GPL-3.0-or-later
// CASLST's walk of a whole tape: byte 0 picks the option letters (bits 0 to 6:
// P, V, C, H, W, G, E) and, with bit 7, a sink that refuses bytes after the
// room given by byte 1; bit 0 of byte 1 is U, bit 1 --json; the rest is the
// tape, in an exact-size heap copy.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "caslst/lister.h"
#include "caslst/listing_writer.h"
#include "check.h"
#include "common/console.h"
#include "tests/caslst/limited_sink.h"

namespace {

using namespace zx::caslst;
using namespace zx::caslst::test;

constexpr std::string_view kName = "GAME.TAP";
// No byte of the tape gives more than a code dump or token line's worth of text.
constexpr std::size_t kTextPerByte = 64;
constexpr std::size_t kFixedText = 1024;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint8_t bits = data[0];
  const std::size_t room = data[1] * 16u;
  const std::size_t tapeSize = size - 2;
  std::unique_ptr<std::uint8_t[]> tape(new std::uint8_t[tapeSize]);
  std::copy(data + 2, data + size, tape.get());
  const std::span<const std::uint8_t> bytes(tape.get(), tapeSize);

  MemorySink memory;
  LimitedSink limited(room);
  const bool refusing = bits & 0x80;
  OutputSink& sink = refusing ? static_cast<OutputSink&>(limited) : memory;
  // A small buffer makes the writer hand bytes on often.
  ListingWriter writer(sink, refusing ? 64 : kListingBufferSize);
  ListerOptions options = listerOptionsOf(bits);
  options.utf8 = data[1] & 1;
  options.json = data[1] & 2;
  if (data[1] & 4) options.keywords = zx::KeywordSet::spectrum128;
  ListingState state(options, writer);
  listTape(state, kName, bytes);
  const bool reported = finishListing(state);

  const std::string& out = refusing ? limited.bytes() : memory.bytes();
  ZX_FUZZ_EXPECT(out.size() <= tapeSize * kTextPerByte + kFixedText);
  ZX_FUZZ_EXPECT(!refusing || out.size() <= room);
  if (!refusing && options.json) {
    // One object on one line, valid UTF-8, every control character escaped.
    ZX_FUZZ_EXPECT(std::string_view(out).starts_with("{\"file\":\"GAME.TAP\",\"format\":"));
    ZX_FUZZ_EXPECT(std::string_view(out).ends_with("}\n"));
    ZX_FUZZ_EXPECT(std::count_if(out.begin(), out.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }) == 1);
    ZX_FUZZ_EXPECT(zx::cp437ToUtf8(out) == out);
    ZX_FUZZ_EXPECT(state.message != kCannotWrite);
  } else if (!refusing) {
    ZX_FUZZ_EXPECT(std::string_view(out).starts_with("\nFILE: GAME.TAP"));
    // A listing that took every byte never reports a write error.
    ZX_FUZZ_EXPECT(state.message != kCannotWrite);
    // UTF-8 is left unchanged by the conversion, and nothing else is.
    if (options.writesUtf8()) ZX_FUZZ_EXPECT(zx::cp437ToUtf8(out) == out);
  }
  ZX_FUZZ_EXPECT(reported || state.message.empty());
  // With E the message went into the listing; a refused write keeps it for the box.
  if (bits & 0x40 && !refusing) ZX_FUZZ_EXPECT(state.message.empty());
  if (reported && bits & 0x40 && !refusing && !options.json) ZX_FUZZ_EXPECT(out.find("\n*** ") != std::string::npos);
  return 0;
}
