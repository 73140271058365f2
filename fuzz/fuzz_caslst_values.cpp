// SPDX-License-Identifier: GPL-3.0-or-later
// The variables lister over a raw variables area, and the number text alone.
// Byte 0: option bits (as fuzz_caslst), bytes 1 and 2 unused; the first
// five bytes after them are a number, all of them the area.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <string>

#include "caslst/listing_writer.h"
#include "caslst/variables_lister.h"
#include "check.h"
#include "spectrum/number.h"
#include "spectrum/variables.h"
#include "tests/caslst/limited_sink.h"

namespace {

using namespace zx::caslst;
using namespace zx::caslst::test;

// The integer part of the largest number (0xFFFFFFFF * 2^95) has 39 digits.
constexpr std::size_t kLongestNumberText = 1 + 39 + 1 + 10;

void checkNumberText(const zx::SpectrumNumber& number) {
  const std::string text = zx::numberText(number);
  ZX_FUZZ_EXPECT(!text.empty() && text.size() <= kLongestNumberText);
  ZX_FUZZ_EXPECT(text.back() != '.');
  // The text reads back to the value within its rounding: 11 digits or 10 decimals.
  const double value = number.toDouble();
  const double back = std::strtod(text.c_str(), nullptr);
  ZX_FUZZ_EXPECT(std::fabs(back - value) <= std::max(std::fabs(value) * 1e-10, 1e-10) + 1e-300);
  if (number.integerForm) ZX_FUZZ_EXPECT(text == std::to_string(number.integer()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const std::uint8_t bits = data[0];
  // data[1] and data[2] are left as the seeds have them.
  const std::size_t areaSize = size - 3;
  std::unique_ptr<std::uint8_t[]> area(new std::uint8_t[areaSize]);
  std::memcpy(area.get(), data + 3, areaSize);

  MemorySink sink;
  ListingWriter writer(sink);
  ListingState state(listerOptionsOf(bits), writer);
  listVariables(state, std::span<const std::uint8_t>(area.get(), areaSize));
  ZX_FUZZ_EXPECT(writer.flush());
  ZX_FUZZ_EXPECT(state.message.empty() || state.message == kVariableDataError);
  ZX_FUZZ_EXPECT(sink.bytes().size() <= areaSize * 64 + 64);

  const zx::VariablesArea decoded = zx::decodeVariables(std::span<const std::uint8_t>(area.get(), areaSize));
  ZX_FUZZ_EXPECT(decoded.end <= areaSize);
  ZX_FUZZ_EXPECT(decoded.broken == (state.message == kVariableDataError));
  if (areaSize >= zx::kNumberSize) {
    zx::SpectrumNumber number;
    if (zx::decodeNumber(std::span<const std::uint8_t, zx::kNumberSize>(area.get(), zx::kNumberSize), number))
      checkNumberText(number);
  }
  return 0;
}
