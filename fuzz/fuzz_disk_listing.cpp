// SPDX-License-Identifier: GPL-3.0-or-later
// CASLST's listing of a disk image: byte 0 picks the option letters (bits 0
// to 6: P, V, C, H, W, G, E), byte 1 the name's extension (bits 0 and 1:
// .TRD, .SCL, .$B, .DSK; a disk without its signature is read by its
// extension), --bas (bit 2) and U (bit 3); the rest is the image, in an
// exact-size heap copy.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "caslst/lister.h"
#include "caslst/listing_writer.h"
#include "check.h"
#include "tests/caslst/limited_sink.h"

namespace {

using namespace zx::caslst;
using namespace zx::caslst::test;

constexpr std::string_view kNames[] = {"GAME.TRD", "GAME.SCL", "GAME.$B", "GAME.DSK"};
// A TR-DOS catalogue's 128 entries may each view the whole image; no byte
// gives more than a code dump or token line's worth of text.
constexpr std::size_t kViewsPerByte = 129;
constexpr std::size_t kTextPerByte = 64;
constexpr std::size_t kTextPerEntry = 1024;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t imageSize = size - 2;
  std::unique_ptr<std::uint8_t[]> image(new std::uint8_t[imageSize]);
  std::copy(data + 2, data + size, image.get());
  const std::span<const std::uint8_t> bytes(image.get(), imageSize);
  const std::string_view name = kNames[data[1] & 3];

  MemorySink sink;
  ListingWriter writer(sink);
  ListerOptions options = listerOptionsOf(data[0]);
  options.basText = data[1] & 4;
  options.utf8 = data[1] & 8;
  ListingState state(options, writer);
  listTape(state, name, bytes);
  const bool reported = finishListing(state);

  const std::string& out = sink.bytes();
  ZX_FUZZ_EXPECT(out.size() <= (imageSize * kTextPerByte + kTextPerEntry) * kViewsPerByte);
  if (!options.basText) ZX_FUZZ_EXPECT(std::string_view(out).starts_with("\nFILE: " + std::string(name)));
  ZX_FUZZ_EXPECT(state.message != kCannotWrite);
  ZX_FUZZ_EXPECT(reported || state.message.empty());
  return 0;
}
