#include "caslst/number_text.h"

#include <algorithm>
#include <bit>
#include <cmath>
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

// Writes value's decimal digits backwards, ending before end; returns the first.
char* decimalBefore(char* end, Wide value) {
  // 64-bit division where it suffices: most values are small.
  for (; value > UINT64_MAX; value /= 10) *--end = static_cast<char>('0' + static_cast<int>(value % 10));
  for (auto small = static_cast<std::uint64_t>(value); small != 0; small /= 10)
    *--end = static_cast<char>('0' + static_cast<int>(small % 10));
  return end;
}

constexpr std::uint64_t kPowersOfTen[] = {1,           10,           100,           1000,
                                          10000,       100000,       1000000,       10000000,
                                          100000000,   1000000000,   10000000000,   100000000000};

// The fixed-point text of a magnitude, built in place: at most a sign, the 39
// digits of the largest number's integer part, a carry, a point and 10 decimals.
struct NumberChars {
  char bytes[56];
  std::size_t size = 0;
  std::string_view view() const { return {bytes, size}; }
};

NumberChars fixedPoint(Binary b, bool negative, std::size_t decimals) {
  decimals = std::min(decimals, kMaxDecimals);
  // digits holds the integer part's digits then decimals + 1 fraction digits:
  // the place 10^q stands at index intCount - 1 - q.
  constexpr std::size_t kIntegerRoom = 40;  // 2^128 has 39 digits
  char digits[kIntegerRoom + kMaxDecimals + 1];
  char* const point = digits + kIntegerRoom;
  Wide fraction = 0;
  int fractionBits = 0;
  char* first = point;
  if (b.exponent >= 0) {
    first = decimalBefore(point, static_cast<Wide>(b.mantissa) << b.exponent);
  } else {
    fractionBits = -b.exponent;
    if (fractionBits < 64) {
      first = decimalBefore(point, b.mantissa >> fractionBits);
      fraction = b.mantissa & ((std::uint64_t{1} << fractionBits) - 1);
    } else {
      fraction = b.mantissa;
    }
  }
  const int intCount = static_cast<int>(point - first);
  // All decimals + 1 fraction digits at once: the fraction is below 2^64, so
  // times 10^11 it fits 128 bits.
  const std::size_t fractionCount = decimals + 1;
  std::uint64_t scaled = 0;  // below 10^fractionCount, since the fraction is below 1
  if (fraction != 0 && fractionBits <= kLongestFraction)
    scaled = static_cast<std::uint64_t>((fraction * kPowersOfTen[fractionCount]) >> fractionBits);
  // In two halves of at most six digits: 32-bit division is the cheaper.
  constexpr std::size_t kLowDigits = 6;
  const std::size_t lowCount = std::min(fractionCount, kLowDigits);
  auto high = static_cast<std::uint32_t>(scaled / kPowersOfTen[lowCount]);
  auto low = static_cast<std::uint32_t>(scaled % kPowersOfTen[lowCount]);
  for (std::size_t i = fractionCount; i-- > fractionCount - lowCount; low /= 10)
    point[i] = static_cast<char>('0' + low % 10);
  for (std::size_t i = fractionCount - lowCount; i-- > 0; high /= 10) point[i] = static_cast<char>('0' + high % 10);
  const int digitCount = intCount + static_cast<int>(fractionCount);

  // The lowest place kept: 10^-decimals, or higher when that would keep more
  // than 11 significant digits.
  int lowest = -static_cast<int>(decimals);
  if (intCount > 0) lowest = std::max(lowest, intCount - static_cast<int>(kSignificantDigits));
  const int roundIndex = intCount - lowest;  // the first place dropped
  bool carry = first[roundIndex] >= '5';
  std::fill(first + roundIndex, first + digitCount, '0');
  for (int i = roundIndex - 1; carry && i >= 0; --i) {
    char& d = first[i];
    carry = d == '9';
    d = carry ? '0' : static_cast<char>(d + 1);
  }
  // The places from roundIndex on are all 0 by now.
  const bool allZero = !carry && std::all_of(first, first + roundIndex, [](char d) { return d == '0'; });
  // The integer part without its leading zeros ("0" when none is left); a
  // carry out of the top gives a 1 before all of them.
  const char* integer = carry ? first : std::find_if(first, point, [](char d) { return d != '0'; });

  NumberChars text;
  char* out = text.bytes;
  if (negative && !allZero) *out++ = '-';
  if (carry) *out++ = '1';
  else if (integer == point) *out++ = '0';
  out = std::copy(integer, static_cast<const char*>(point), out);
  if (decimals > 0) {
    *out++ = '.';
    out = std::copy_n(point, decimals, out);
  }
  text.size = static_cast<std::size_t>(out - text.bytes);
  return text;
}

// Without the fraction's trailing zeros, and without the point when no digit is left.
std::string_view trimmed(std::string_view text) {
  if (text.find('.') == std::string_view::npos) return text;
  while (text.back() == '0') text.remove_suffix(1);
  if (text.back() == '.') text.remove_suffix(1);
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

Text realToText(double value, std::size_t width, std::size_t decimals) {
  const NumberChars chars = fixedPoint(toBinary(std::fabs(value)), value < 0, decimals);
  Text text;
  if (chars.size < width) text.assign(width - chars.size, ' ');
  text.append(chars.view());
  return text;
}

Text realToTrimmedText(double value) {
  return Text(trimmed(fixedPoint(toBinary(std::fabs(value)), value < 0, kMaxDecimals).view()));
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
  const NumberChars text = fixedPoint(normalised(magnitude), negative, integer ? 0 : kMaxDecimals);
  return state.writeText(integer ? text.view() : trimmed(text.view()));
}

}  // namespace zx::caslst
