// SPDX-License-Identifier: GPL-3.0-or-later
// The .TZX reader, and CASLST's walk over what it hands on. Byte 0 picks the
// option letters (bits 0 to 7: P, V, C, H, W, G, E, K); the rest follows the
// 8-byte signature (version bytes first), in an exact-size heap copy.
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
#include "tape/reader.h"
#include "tape/tzx.h"
#include "tests/caslst/limited_sink.h"

namespace {

using namespace zx::caslst;
using zx::tape::StepStatus;

constexpr std::string_view kName = "GAME.TZX";
// No byte of the tape gives more than a code dump or token line's worth of text.
constexpr std::size_t kTextPerByte = 64;
constexpr std::size_t kFixedText = 1024;
// The smallest block is its id alone.
constexpr std::size_t kSmallestBlock = 1;

// Every step stays inside the tape, moves forward, and the walk ends.
void walkReader(std::span<const std::uint8_t> tape) {
  zx::tape::TapeReader reader = zx::tape::openTape(tape);
  ZX_FUZZ_EXPECT(reader.step == &zx::tape::nextTzxBlock);
  std::size_t steps = 0;
  std::size_t before = reader.position;
  for (;;) {
    const zx::tape::TapeStep step = zx::tape::nextBlock(reader);
    ZX_FUZZ_EXPECT(reader.position <= tape.size());
    if (step.status != StepStatus::block) {
      ZX_FUZZ_EXPECT(step.status != StepStatus::end || reader.position == tape.size());
      ZX_FUZZ_EXPECT(step.block.empty());
      return;
    }
    ZX_FUZZ_EXPECT(step.block.data() >= tape.data() + before);
    ZX_FUZZ_EXPECT(step.block.data() + step.block.size() == tape.data() + reader.position);
    ZX_FUZZ_EXPECT(step.block.size() == step.declaredLength);
    ZX_FUZZ_EXPECT(reader.position >= before + kSmallestBlock);
    before = reader.position;
    ZX_FUZZ_EXPECT(++steps <= tape.size());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint8_t bits = data[0];
  const std::size_t tapeSize = zx::tape::kTzxSignature.size() + size - 1;
  std::unique_ptr<std::uint8_t[]> tape(new std::uint8_t[tapeSize]);
  std::copy(zx::tape::kTzxSignature.begin(), zx::tape::kTzxSignature.end(), tape.get());
  std::copy(data + 1, data + size, tape.get() + zx::tape::kTzxSignature.size());
  const std::span<const std::uint8_t> bytes(tape.get(), tapeSize);

  walkReader(bytes);
  // Every archive info text lies inside the file.
  for (const zx::tape::ArchiveText& t : zx::tape::tzxArchiveInfo(bytes))
    ZX_FUZZ_EXPECT(t.text.data() >= bytes.data() && t.text.data() + t.text.size() <= bytes.data() + bytes.size());

  MemorySink memory;
  ListingWriter writer(memory);
  ListingState state(zx::caslst::test::listerOptionsOf(bits, bits & 0x80), writer);
  listTape(state, kName, bytes);
  const bool reported = finishListing(state);
  const std::string& out = memory.bytes();
  ZX_FUZZ_EXPECT(out.size() <= tapeSize * kTextPerByte + kFixedText);
  ZX_FUZZ_EXPECT(std::string_view(out).starts_with("\nFILE: GAME.TZX"));
  ZX_FUZZ_EXPECT(state.message != kCannotWrite);
  ZX_FUZZ_EXPECT(reported || state.message.empty());
  // A refused block is reported only with K, and then in the listing.
  ZX_FUZZ_EXPECT(!state.blockRefused || (bits & 0x80));
  if (state.blockRefused) ZX_FUZZ_EXPECT(reported && out.find("\n*** ") != std::string::npos);
  if (bits & 0x40) ZX_FUZZ_EXPECT(state.message.empty());
  return 0;
}
