// The variables lister over a raw variables area, and the number text alone.
// Byte 0: option bits (as fuzz_caslst), byte 1: width, byte 2: decimals;
// the first five bytes after them are a number, all of them the area.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <string>

#include "caslst/listing_writer.h"
#include "caslst/number_text.h"
#include "caslst/variables_lister.h"
#include "check.h"
#include "tests/caslst/limited_sink.h"

namespace {

using namespace zx::caslst;
using namespace zx::caslst::test;

// The integer part of the largest number (0xFFFFFFFF * 2^95) has 39 digits.
constexpr std::size_t kLongestNumberText = 1 + 39 + 1 + 10;
constexpr double kLargest = 4294967295.0 * 39614081257132168796771975168.0;

void checkNumberText(double value, std::size_t width, std::size_t decimals) {
  const zx::Text text = realToText(value, width, decimals);
  ZX_FUZZ_EXPECT(text.size() <= std::max(width, kLongestNumberText));
  ZX_FUZZ_EXPECT(text.size() >= width);
  const zx::Text trimmed = realToTrimmedText(value);
  ZX_FUZZ_EXPECT(!trimmed.empty() && trimmed.size() <= kLongestNumberText);
  ZX_FUZZ_EXPECT(trimmed.back() != '.');
  // The text reads back to the value within its rounding: 11 digits or the decimals.
  if (std::fabs(value) <= kLargest) {
    const double back = std::strtod(text.c_str(), nullptr);
    const double places = decimals > 10 ? 10 : static_cast<double>(decimals);
    const double allowed = std::max(std::fabs(value) * 1e-10, std::pow(10.0, -places)) + 1e-300;
    ZX_FUZZ_EXPECT(std::fabs(back - value) <= allowed);
    const double trimmedBack = std::strtod(trimmed.c_str(), nullptr);
    ZX_FUZZ_EXPECT(std::fabs(trimmedBack - value) <= std::max(std::fabs(value) * 1e-10, 1e-10) + 1e-300);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const std::uint8_t bits = data[0];
  const std::size_t width = data[1];
  const std::size_t decimals = data[2] % 16;
  const std::size_t areaSize = size - 3;
  std::unique_ptr<std::uint8_t[]> area(new std::uint8_t[areaSize]);
  std::memcpy(area.get(), data + 3, areaSize);

  MemorySink sink;
  ListingWriter writer(sink);
  ListingState state(listerOptionsOf(bits), writer);
  listVariables(state, std::span<const std::uint8_t>(area.get(), areaSize));
  ZX_FUZZ_EXPECT(writer.flush());
  ZX_FUZZ_EXPECT(state.pending.empty() || state.pending == kVariableDataError);
  ZX_FUZZ_EXPECT(sink.bytes().size() <= areaSize * 64 + 64);

  if (areaSize >= 5) {
    std::uint8_t five[5];
    std::memcpy(five, area.get(), 5);
    double value = 0;
    if (spectrumNumberValue(five, value)) {
      ZX_FUZZ_EXPECT(std::isfinite(value));
      checkNumberText(value, width, decimals);
      // The listing takes the five bytes apart itself, not through the value.
      MemorySink numberSink;
      ListingWriter numberWriter(numberSink);
      ListingState numberState(ListerOptions{}, numberWriter);
      ByteCursor cursor{std::span<const std::uint8_t>(five, 5)};
      ZX_FUZZ_EXPECT(writeSpectrumNumber(numberState, cursor) && numberWriter.flush());
      ZX_FUZZ_EXPECT(numberSink.bytes() == (five[0] == 0 ? realToText(value, 1, 0) : realToTrimmedText(value)));
    }
  }
  // Any finite double, also beyond the Spectrum's range.
  if (areaSize >= 8) {
    double value;
    std::memcpy(&value, area.get(), sizeof value);
    if (std::isfinite(value)) checkNumberText(value, width, decimals);
  }
  return 0;
}
