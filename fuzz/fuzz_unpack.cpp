// SPDX-License-Identifier: GPL-3.0-or-later
// unpackZ80Block on exact-size heap buffers, so that ASan sees any byte read
// or written outside, checked against a plain item-by-item decoder.
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "fuzz/check.h"
#include "snapshot/z80.h"

namespace {

// Input: wanted count as a little-endian word (cut to 48K), then the packed bytes.
constexpr std::size_t kWantedSize = 2;
constexpr std::size_t kWantedLimit = 49152;
constexpr std::uint8_t kEd = 0xED;
constexpr std::size_t kLongestRun = 255;

// Items one at a time; runs are written whole into room to spare.
std::optional<std::size_t> referenceUnpack(const std::uint8_t* in, std::size_t length,
                                           std::vector<std::uint8_t>& out, std::size_t wanted) {
  out.assign(wanted + kLongestRun, 0);
  std::size_t used = 0, produced = 0;
  while (produced < wanted) {
    if (used + 1 < length && in[used] == kEd && in[used + 1] == kEd) {
      if (length - used < 4) return std::nullopt;
      std::memset(out.data() + produced, in[used + 3], in[used + 2]);
      produced += in[used + 2];
      used += 4;
    } else if (used < length) {
      out[produced++] = in[used++];
    } else {
      return std::nullopt;
    }
  }
  if (produced != wanted) return std::nullopt;
  return used;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kWantedSize) return 0;
  std::size_t wanted = (data[0] | (data[1] << 8)) % (kWantedLimit + 1);
  std::size_t length = size - kWantedSize;

  auto in = std::make_unique<std::uint8_t[]>(length);
  std::memcpy(in.get(), data + kWantedSize, length);
  auto out = std::make_unique<std::uint8_t[]>(wanted);
  auto used = zx::unpackZ80Block(in.get(), length, out.get(), wanted);

  std::vector<std::uint8_t> expected;
  auto expectedUsed = referenceUnpack(in.get(), length, expected, wanted);
  ZX_FUZZ_EXPECT(used.has_value() == expectedUsed.has_value());
  if (used) {
    ZX_FUZZ_EXPECT(*used == *expectedUsed);
    ZX_FUZZ_EXPECT(*used <= length);
    ZX_FUZZ_EXPECT(std::memcmp(out.get(), expected.data(), wanted) == 0);
  }
  return 0;
}
