#include "spectrum/number.h"

#include <algorithm>
#include <cmath>

namespace zx {

namespace {

constexpr std::size_t kExponentOffset = 0;
constexpr std::size_t kSignOffset = 1;  // the integer form's sign byte; the floating form's sign bit
constexpr std::size_t kMantissaOffset = 1;  // four bytes, high byte first, the sign bit in the top one
constexpr std::size_t kIntegerOffset = 2;  // the integer form's word, low byte first
constexpr std::size_t kIntegerEndOffset = 4;  // 0 in a sound integer form
constexpr std::uint8_t kNegativeSign = 255;
constexpr std::uint8_t kSignBit = 0x80;
constexpr std::uint32_t kMantissaTop = 0x80000000;  // the sign bit's place always counts as set
constexpr int kExponentBias = 128;
constexpr int kMantissaBits = 32;

constexpr std::size_t kSignificantDigits = 11;
constexpr std::size_t kMostDecimals = 10;

// Holds the largest value exactly: below 2^32 * 2^95.
using Wide = unsigned __int128;

Wide powerOf(unsigned base, std::size_t n) {
  Wide power = 1;
  while (n-- > 0) power *= base;
  return power;
}

std::string digitsOf(Wide value) {
  std::string digits;
  do {
    digits.push_back(static_cast<char>('0' + static_cast<unsigned>(value % 10)));
    value /= 10;
  } while (value != 0);
  std::reverse(digits.begin(), digits.end());
  return digits;
}

// A whole value of more than 11 digits: rounded at its 11th, zeros behind.
std::string roundedInteger(Wide integer) {
  const std::size_t zeros = digitsOf(integer).size() - kSignificantDigits;
  const Wide unit = powerOf(10, zeros);
  return digitsOf((integer + unit / 2) / unit) + std::string(zeros, '0');
}

// mantissa / 2^fractionBits, rounded half up at 10^-places.
Wide roundedScaled(std::uint32_t mantissa, int fractionBits, std::size_t places) {
  const Wide product = Wide{mantissa} * powerOf(5, places);
  const int shift = fractionBits - static_cast<int>(places);
  if (shift <= 0) return product << -shift;
  if (shift >= 128) return 0;  // far below half a unit
  return (product + (Wide{1} << (shift - 1))) >> shift;
}

std::string magnitudeText(const SpectrumNumber& number) {
  const Wide mantissa = number.mantissa;
  if (number.exponent >= 0) {
    const Wide integer = mantissa << number.exponent;
    return integer >= powerOf(10, kSignificantDigits) ? roundedInteger(integer) : digitsOf(integer);
  }
  const int fractionBits = -number.exponent;
  const Wide integer = fractionBits < kMantissaBits ? mantissa >> fractionBits : 0;
  // Every fraction's integer part is below 2^32: at most 10 digits.
  const std::size_t places =
      integer == 0 ? kMostDecimals : std::min(kMostDecimals, kSignificantDigits - digitsOf(integer).size());
  Wide scaled = roundedScaled(number.mantissa, fractionBits, places);
  std::size_t decimals = places;
  for (; decimals > 0 && scaled % 10 == 0; --decimals) scaled /= 10;
  std::string digits = digitsOf(scaled);
  if (decimals == 0) return digits;
  if (digits.size() <= decimals) digits.insert(0, decimals + 1 - digits.size(), '0');
  digits.insert(digits.size() - decimals, 1, '.');
  return digits;
}

}  // namespace

bool decodeNumber(std::span<const std::uint8_t, kNumberSize> bytes, SpectrumNumber& number) {
  const std::uint8_t exponent = bytes[kExponentOffset];
  if (exponent == 0) {
    const std::uint8_t sign = bytes[kSignOffset];
    if ((sign != 0 && sign != kNegativeSign) || bytes[kIntegerEndOffset] != 0) return false;
    const std::uint32_t word = bytes[kIntegerOffset] | (bytes[kIntegerOffset + 1] << 8);
    // A negative integer is the word less 65536.
    number.integerForm = true;
    number.negative = sign == kNegativeSign;
    number.mantissa = number.negative ? 65536 - word : word;
    number.exponent = 0;
    return true;
  }
  number.integerForm = false;
  number.negative = (bytes[kSignOffset] & kSignBit) != 0;
  std::uint32_t mantissa = 0;
  for (std::size_t i = 0; i < 4; ++i) mantissa = mantissa << 8 | bytes[kMantissaOffset + i];
  number.mantissa = mantissa | kMantissaTop;
  number.exponent = exponent - kExponentBias - kMantissaBits;
  return true;
}

double SpectrumNumber::toDouble() const {
  const double magnitude = std::ldexp(static_cast<double>(mantissa), exponent);
  return negative ? -magnitude : magnitude;
}

std::string numberText(const SpectrumNumber& number) {
  std::string text = magnitudeText(number);
  if (number.negative && text != "0") text.insert(0, 1, '-');
  return text;
}

}  // namespace zx
