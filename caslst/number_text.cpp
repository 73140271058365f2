#include "caslst/number_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <string_view>

namespace zx::caslst {

namespace {

constexpr std::size_t kNumberSize = 5;
constexpr std::size_t kSignificantDigits = 11;
constexpr std::size_t kMaxDecimals = 10;
constexpr int kExponentBias = 128;
constexpr int kMantissaBits = 32;
constexpr std::uint8_t kNegativeSign = 255;
constexpr int kDoubleBias = 1023;  // of a double's exponent field

// Past this the fraction's digits lie below every place we print (and its
// scaled remainder would no longer fit 128 bits).
constexpr int kLongestFraction = 120;
// (2^32 - 1) * 2^95, the largest value five bytes hold.
constexpr int kLargestExponent = 95;
constexpr std::uint64_t kLargestMantissa = 0xFFFFFFFFull;

using Wide = unsigned __int128;

// A sign, the 12 digits of a rounded value and 28 zeros behind them (the
// largest number), a point and 10 decimals.
constexpr std::size_t kLongestNumberText = 52;

// The value's magnitude as mantissa * 2^exponent, exactly.
struct Binary {
  std::uint64_t mantissa = 0;
  int exponent = 0;
};

// The odd mantissa of a value, so that one value has one form; beyond the
// largest Spectrum number the largest one.
Binary normalised(Binary b) {
  if (b.mantissa == 0) return {};
  const int zeros = __builtin_ctzll(b.mantissa);
  b.mantissa >>= zeros;
  b.exponent += zeros;
  const int bits = 64 - __builtin_clzll(b.mantissa);
  if (bits + b.exponent > 32 + kLargestExponent) return {kLargestMantissa, kLargestExponent};
  return b;
}

Binary toBinary(double magnitude) {
  if (!(magnitude > 0)) return {};
  if (!std::isfinite(magnitude)) return {kLargestMantissa, kLargestExponent};
  constexpr int kFractionBits = 52;
  constexpr int kBiasedOne = kDoubleBias + kFractionBits;  // a field's exponent for an integer mantissa
  const auto bits = std::bit_cast<std::uint64_t>(magnitude);
  const int field = static_cast<int>(bits >> kFractionBits);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << kFractionBits) - 1);
  // A subnormal has no hidden leading bit and the exponent of the smallest normal.
  if (field == 0) return normalised({fraction, 1 - kBiasedOne});
  return normalised({fraction | (std::uint64_t{1} << kFractionBits), field - kBiasedOne});
}

constexpr std::uint64_t kPowersOfTen[] = {1,           10,           100,           1000,
                                          10000,       100000,       1000000,       10000000,
                                          100000000,   1000000000,   10000000000,   100000000000};

// "00" to "99": two digits a step halves the divisions.
constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (unsigned i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// Writes exactly count digits of value (leading zeros included) ending before end.
void digitsBefore(char* end, std::uint64_t value, int count) {
  for (; count >= 2; count -= 2, value /= 100) {
    end -= 2;
    std::memcpy(end, &kDigitPairs[2 * (value % 100)], 2);
  }
  if (count == 1) end[-1] = static_cast<char>('0' + value % 10);
}

int digitCount(std::uint64_t value) {
  int count = 0;
  for (; value != 0; value /= 10) ++count;
  return count;
}

int digitCount(Wide value) {
  int count = 0;
  for (; value > UINT64_MAX; value /= 10) ++count;
  return count + digitCount(static_cast<std::uint64_t>(value));
}

// The fraction (of fractionBits bits) times 10^places, rounded half up.
std::uint64_t roundedFraction(std::uint64_t fraction, int fractionBits, int places) {
  if (fraction == 0 || fractionBits > kLongestFraction) return 0;
  const Wide half = Wide{1} << (fractionBits - 1);
  return static_cast<std::uint64_t>((fraction * static_cast<Wide>(kPowersOfTen[places]) + half) >> fractionBits);
}

// Writes the fixed-point text of a magnitude (at most kLongestNumberText
// bytes) and returns its end; trim leaves out the fraction's trailing zeros,
// and the point when no digit is left.
char* writeFixedPoint(char* out, Binary b, bool negative, std::size_t decimals, bool trim) {
  decimals = std::min(decimals, kMaxDecimals);
  Wide integer = 0;
  std::uint64_t fraction = 0;
  int fractionBits = 0;
  if (b.exponent >= 0) {
    integer = static_cast<Wide>(b.mantissa) << b.exponent;
  } else {
    fractionBits = -b.exponent;
    if (fractionBits < 64) {
      integer = b.mantissa >> fractionBits;
      fraction = b.mantissa & ((std::uint64_t{1} << fractionBits) - 1);
    } else {
      fraction = b.mantissa;
    }
  }
  // The lowest place kept: 10^-decimals, or higher when that would keep more
  // than 11 significant digits.
  const int intCount = digitCount(integer);
  int lowest = -static_cast<int>(decimals);
  if (intCount > 0) lowest = std::max(lowest, intCount - static_cast<int>(kSignificantDigits));
  // The value rounded at that place: whole, then places decimals of part, or
  // whole followed by zeros when the lowest place lies in the integer part.
  std::uint64_t whole = 0;
  std::uint64_t part = 0;
  int places = 0;
  int zeros = 0;
  if (lowest > 0) {
    // Only above 10^11, so no fraction counts: the dropped places decide.
    Wide unit = 1;
    for (int i = 0; i < lowest; ++i) unit *= 10;
    whole = static_cast<std::uint64_t>((integer + unit / 2) / unit);
    zeros = lowest;
  } else {
    places = -lowest;
    whole = static_cast<std::uint64_t>(integer);
    part = roundedFraction(fraction, fractionBits, places);
    if (part == kPowersOfTen[places]) {
      part = 0;
      ++whole;
    }
  }
  const bool allZero = whole == 0 && part == 0;
  std::size_t zeroDecimals = decimals - static_cast<std::size_t>(places);
  if (trim) {
    for (; places > 0 && part % 10 == 0; part /= 10) --places;
    zeroDecimals = 0;
  }

  if (negative && !allZero) *out++ = '-';
  const int wholeCount = std::max(digitCount(whole), 1);
  out += wholeCount;
  digitsBefore(out, whole, wholeCount);
  out = std::fill_n(out, zeros, '0');
  if (decimals > 0 && (places > 0 || zeroDecimals > 0)) {
    *out++ = '.';
    out += places;
    digitsBefore(out, part, places);
    out = std::fill_n(out, zeroDecimals, '0');
  }
  return out;
}

struct NumberChars {
  char bytes[kLongestNumberText];
  std::size_t size = 0;
  std::string_view view() const { return {bytes, size}; }
};

NumberChars fixedPoint(Binary b, bool negative, std::size_t decimals, bool trim) {
  NumberChars text;
  text.size = static_cast<std::size_t>(writeFixedPoint(text.bytes, b, negative, decimals, trim) - text.bytes);
  return text;
}

// The five bytes as sign and magnitude; false for a bad integer form.
bool spectrumNumberParts(const std::uint8_t bytes[5], Binary& magnitude, bool& negative) {
  const std::uint8_t exponent = bytes[0];
  if (exponent == 0) {
    const std::uint8_t sign = bytes[1];
    if ((sign != 0 && sign != kNegativeSign) || bytes[4] != 0) return false;
    const std::uint32_t word = bytes[2] | (bytes[3] << 8);
    // A negative integer is word - 65536.
    negative = sign == kNegativeSign;
    magnitude = {negative ? 65536 - word : word, 0};
    return true;
  }
  negative = (bytes[1] & 0x80) != 0;
  // The sign bit's place always counts as set: the mantissa lies in [0.5, 1).
  const std::uint32_t mantissa = (static_cast<std::uint32_t>(bytes[1] | 0x80) << 24) |
                                 (static_cast<std::uint32_t>(bytes[2]) << 16) |
                                 (static_cast<std::uint32_t>(bytes[3]) << 8) | bytes[4];
  magnitude = {mantissa, exponent - kExponentBias - kMantissaBits};
  return true;
}

}  // namespace

char* writeDecimal(char* out, std::uint64_t value, std::size_t width) {
  const auto count = static_cast<std::size_t>(std::max(digitCount(value), 1));
  if (count < width) out = std::fill_n(out, width - count, ' ');
  out += count;
  digitsBefore(out, value, static_cast<int>(count));
  return out;
}

Text realToText(double value, std::size_t width, std::size_t decimals) {
  const NumberChars chars = fixedPoint(toBinary(std::fabs(value)), value < 0, decimals, false);
  Text text;
  if (chars.size < width) text.assign(width - chars.size, ' ');
  text.append(chars.view());
  return text;
}

Text realToTrimmedText(double value) {
  return Text(fixedPoint(toBinary(std::fabs(value)), value < 0, kMaxDecimals, true).view());
}

bool spectrumNumberValue(const std::uint8_t bytes[5], double& value) {
  Binary magnitude;
  bool negative = false;
  if (!spectrumNumberParts(bytes, magnitude, negative)) return false;
  // Exact: the mantissa has 32 bits, and 2^exponent is a normal double.
  const double power = std::bit_cast<double>(static_cast<std::uint64_t>(magnitude.exponent + kDoubleBias) << 52);
  value = static_cast<double>(magnitude.mantissa) * power;
  if (negative) value = -value;
  return true;
}

bool writeSpectrumNumber(ListingState& state, ByteCursor& cursor) {
  if (!cursor.has(kNumberSize)) return state.fail(kVariableDataError);
  std::uint8_t bytes[kNumberSize];
  for (std::size_t i = 0; i < kNumberSize; ++i) bytes[i] = cursor.byteAt(i);
  Binary magnitude;
  bool negative = false;
  if (!spectrumNumberParts(bytes, magnitude, negative)) return state.fail(kVariableDataError);
  cursor.consume(kNumberSize);
  // Integers as realToText(value, 1, 0), the floating form as realToTrimmedText.
  const bool integer = bytes[0] == 0;
  const std::size_t decimals = integer ? 0 : kMaxDecimals;
  magnitude = normalised(magnitude);
  if (char* out = state.out.spaceFor(kLongestNumberText)) {
    state.out.commit(writeFixedPoint(out, magnitude, negative, decimals, true));
    return true;
  }
  return state.writeText(fixedPoint(magnitude, negative, decimals, true).view());
}

}  // namespace zx::caslst
