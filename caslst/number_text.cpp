#include "caslst/number_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <iterator>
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

constexpr std::uint64_t kPowersOfTen[] = {
    1,
    10,
    100,
    1000,
    10000,
    100000,
    1000000,
    10000000,
    100000000,
    1000000000,
    10000000000,
    100000000000,
    1000000000000,
    10000000000000,
    100000000000000,
    1000000000000000,
    10000000000000000,
    100000000000000000,
    1000000000000000000,
    10000000000000000000u,
};
constexpr std::size_t kLongestInteger = std::size(kPowersOfTen);  // digits of 2^64 - 1

// "00" to "99": two digits a step halves the divisions.
constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (unsigned i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// Writes exactly count digits of value (leading zeros included); returns the end.
char* writeDigits(char* out, std::uint64_t value, std::size_t count) {
  char* const end = out + count;
  char* at = end;
  for (; count >= 2 && value > UINT32_MAX; count -= 2, value /= 100) {
    at -= 2;
    std::memcpy(at, &kDigitPairs[2 * (value % 100)], 2);
  }
  // In 32 bits once the value fits them: there a division is the cheaper.
  auto small = static_cast<std::uint32_t>(value);
  for (; count >= 2; count -= 2, small /= 100) {
    at -= 2;
    std::memcpy(at, &kDigitPairs[2 * (small % 100)], 2);
  }
  if (count == 1) at[-1] = static_cast<char>('0' + small % 10);
  return end;
}

char* writeZeros(char* out, std::size_t count) {
  for (; count > 0; --count) *out++ = '0';
  return out;
}

// At least 1: zero has the digit 0.
std::size_t digitCount(std::uint64_t value) {
  std::size_t count = 1;
  while (count < kLongestInteger && value >= kPowersOfTen[count]) ++count;
  return count;
}

std::size_t digitCount(Wide value) {
  std::size_t count = 0;
  for (; value > UINT64_MAX; value /= 10) ++count;
  return count + digitCount(static_cast<std::uint64_t>(value));
}

// The fraction (of fractionBits bits) times 10^places, rounded half up.
std::uint64_t roundedFraction(std::uint64_t fraction, int fractionBits, std::size_t places) {
  if (fraction == 0 || fractionBits > kLongestFraction) return 0;
  const Wide half = Wide{1} << (fractionBits - 1);
  return static_cast<std::uint64_t>((fraction * static_cast<Wide>(kPowersOfTen[places]) + half) >> fractionBits);
}

// An integer part of more than 11 digits: rounded at its 11th digit, the
// places behind it written as 0; no fraction counts there.
char* writeRoundedInteger(char* out, Wide integer, bool negative, std::size_t decimals, bool trim) {
  const std::size_t zeros = digitCount(integer) - kSignificantDigits;
  Wide unit = 1;
  for (std::size_t i = 0; i < zeros; ++i) unit *= 10;
  const auto whole = static_cast<std::uint64_t>((integer + unit / 2) / unit);
  if (negative) *out++ = '-';
  out = writeZeros(writeDigits(out, whole, digitCount(whole)), zeros);
  if (trim || decimals == 0) return out;
  *out++ = '.';
  return writeZeros(out, decimals);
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
  if (integer >= kPowersOfTen[kSignificantDigits]) return writeRoundedInteger(out, integer, negative, decimals, trim);
  // The value rounded at its lowest place kept, 10^-decimals or higher when
  // that would keep more than 11 significant digits: whole, then places
  // decimals of part.
  auto whole = static_cast<std::uint64_t>(integer);
  std::size_t wholeCount = digitCount(whole);
  const std::size_t places = whole == 0 ? decimals : std::min(decimals, kSignificantDigits - wholeCount);
  std::uint64_t part = roundedFraction(fraction, fractionBits, places);
  if (part == kPowersOfTen[places]) {
    part = 0;
    wholeCount = digitCount(++whole);
  }
  if (negative && (whole != 0 || part != 0)) *out++ = '-';
  out = writeDigits(out, whole, wholeCount);
  if (decimals == 0 || (trim && part == 0)) return out;
  *out++ = '.';
  out = writeDigits(out, part, places);
  if (!trim) return writeZeros(out, decimals - places);
  while (out[-1] == '0') --out;  // part is not 0, so a digit other than 0 stops this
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
  const std::size_t count = digitCount(value);
  for (std::size_t i = count; i < width; ++i) *out++ = ' ';
  return writeDigits(out, value, count);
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
