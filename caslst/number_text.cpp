#include "caslst/number_text.h"

#include <algorithm>
#include <cmath>

namespace zx::caslst {

namespace {

constexpr std::size_t kNumberSize = 5;
constexpr std::size_t kSignificantDigits = 11;
constexpr std::size_t kMaxDecimals = 10;
constexpr int kExponentBias = 128;
constexpr int kMantissaBits = 32;
constexpr std::uint8_t kNegativeSign = 255;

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

Binary toBinary(double magnitude) {
  Binary b;
  if (!(magnitude > 0)) return b;
  if (!std::isfinite(magnitude)) return {kLargestMantissa, kLargestExponent};
  int e = 0;
  double fraction = std::frexp(magnitude, &e);  // magnitude = fraction * 2^e
  b.mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  b.exponent = e - 53;
  while (b.mantissa != 0 && (b.mantissa & 1) == 0) {
    b.mantissa >>= 1;
    ++b.exponent;
  }
  int bits = 64 - __builtin_clzll(b.mantissa);
  if (bits + b.exponent > 32 + kLargestExponent) return {kLargestMantissa, kLargestExponent};
  return b;
}

void appendDecimal(std::string& digits, Wide value) {
  char reversed[40];
  int n = 0;
  if (value <= UINT64_MAX) {
    // 64-bit division where it suffices: most values are small.
    for (auto small = static_cast<std::uint64_t>(value); small != 0; small /= 10)
      reversed[n++] = static_cast<char>('0' + static_cast<int>(small % 10));
  } else {
    for (; value != 0; value /= 10) reversed[n++] = static_cast<char>('0' + static_cast<int>(value % 10));
  }
  while (n > 0) digits.push_back(reversed[--n]);
}

}  // namespace

Text realToText(double value, std::size_t width, std::size_t decimals) {
  decimals = std::min(decimals, kMaxDecimals);
  bool negative = value < 0;
  Binary b = toBinary(std::fabs(value));

  // digits holds the integer part's digits then decimals + 1 fraction digits:
  // the place 10^q stands at index intCount - 1 - q.
  std::string digits;
  Wide fraction = 0;
  int fractionBits = 0;
  if (b.exponent >= 0) {
    appendDecimal(digits, static_cast<Wide>(b.mantissa) << b.exponent);
  } else {
    fractionBits = -b.exponent;
    if (fractionBits < 64) {
      appendDecimal(digits, b.mantissa >> fractionBits);
      fraction = b.mantissa & ((std::uint64_t{1} << fractionBits) - 1);
    } else {
      fraction = b.mantissa;
    }
  }
  const int intCount = static_cast<int>(digits.size());
  for (std::size_t i = 0; i <= decimals; ++i) {
    if (fraction == 0 || fractionBits > kLongestFraction) {
      digits.push_back('0');
      continue;
    }
    fraction *= 10;
    digits.push_back(static_cast<char>('0' + static_cast<int>(fraction >> fractionBits)));
    fraction &= (Wide{1} << fractionBits) - 1;
  }

  // The lowest place kept: 10^-decimals, or higher when that would keep more
  // than 11 significant digits.
  int lowest = -static_cast<int>(decimals);
  if (intCount > 0) lowest = std::max(lowest, intCount - static_cast<int>(kSignificantDigits));
  int roundIndex = intCount - lowest;  // the first place dropped
  bool carry = digits[static_cast<std::size_t>(roundIndex)] >= '5';
  for (std::size_t i = static_cast<std::size_t>(roundIndex); i < digits.size(); ++i) digits[i] = '0';
  for (int i = roundIndex - 1; carry && i >= 0; --i) {
    char& d = digits[static_cast<std::size_t>(i)];
    carry = d == '9';
    d = carry ? '0' : static_cast<char>(d + 1);
  }
  std::string integer = digits.substr(0, static_cast<std::size_t>(intCount));
  if (carry) integer.insert(integer.begin(), '1');
  std::string_view fractionDigits(digits.data() + intCount, decimals);

  bool allZero = !carry && std::all_of(digits.begin(), digits.end(), [](char d) { return d == '0'; });
  std::size_t firstDigit = integer.find_first_not_of('0');
  integer = firstDigit == std::string::npos ? "0" : integer.substr(firstDigit);

  Text text;
  if (negative && !allZero) text.push_back('-');
  text.append(integer);
  if (decimals > 0) {
    text.push_back('.');
    text.append(fractionDigits);
  }
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

Text realToTrimmedText(double value) {
  Text text = realToText(value, 1, kMaxDecimals);
  if (text.find('.') != Text::npos) {
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
  }
  return text;
}

bool spectrumNumberValue(const std::uint8_t bytes[5], double& value) {
  std::uint8_t exponent = bytes[0];
  if (exponent == 0) {
    std::uint8_t sign = bytes[1];
    if ((sign != 0 && sign != kNegativeSign) || bytes[4] != 0) return false;
    int word = bytes[2] | (bytes[3] << 8);
    value = sign == 0 ? word : word - 65536;
    return true;
  }
  bool negative = (bytes[1] & 0x80) != 0;
  // The sign bit's place always counts as set: the mantissa lies in [0.5, 1).
  std::uint32_t mantissa = (static_cast<std::uint32_t>(bytes[1] | 0x80) << 24) |
                           (static_cast<std::uint32_t>(bytes[2]) << 16) |
                           (static_cast<std::uint32_t>(bytes[3]) << 8) | bytes[4];
  double magnitude = std::ldexp(static_cast<double>(mantissa), exponent - kExponentBias - kMantissaBits);
  value = negative ? -magnitude : magnitude;
  return true;
}

bool writeSpectrumNumber(ListingState& state, ByteCursor& cursor) {
  if (!cursor.has(kNumberSize)) return state.fail(kVariableDataError);
  std::uint8_t bytes[kNumberSize];
  for (std::size_t i = 0; i < kNumberSize; ++i) bytes[i] = cursor.byteAt(i);
  double value = 0;
  if (!spectrumNumberValue(bytes, value)) return state.fail(kVariableDataError);
  cursor.consume(kNumberSize);
  return state.writeText(bytes[0] == 0 ? realToText(value, 1, 0) : realToTrimmedText(value));
}

}  // namespace zx::caslst
