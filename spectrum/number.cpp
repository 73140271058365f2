// SPDX-License-Identifier: GPL-3.0-or-later
#include "spectrum/number.h"

#include <algorithm>
#include <charconv>
#include <bit>
#include <cstdint>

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

constexpr std::uint64_t kPowersOfFive[kMostDecimals + 1] = {1,     5,      25,      125,      625,     3125,
                                                            15625, 78125, 390625, 1953125, 9765625};
static_assert(UINT32_MAX * kPowersOfFive[kMostDecimals] < UINT64_MAX >> 1);

std::size_t digitCount(std::uint64_t value) {
  std::size_t count = 1;
  for (; value >= 10; value /= 10) ++count;
  return count;
}

std::size_t digitCount(Wide value) {
  std::size_t count = 0;
  for (; value > UINT64_MAX; value /= 10) ++count;
  return count + digitCount(static_cast<std::uint64_t>(value));
}

// A sign and the 39 digits of the largest whole value; a fraction's text,
// 11 digits and a point at most, is shorter.
constexpr std::size_t kLongestText = 1 + 39;

// Writes value's digits at out; returns their end.
char* writeDigits(char* out, Wide value) {
  // Above 64 bits only for the largest magnitudes, whose 128-bit division is a library call.
  if (value <= UINT64_MAX) return std::to_chars(out, out + 20, static_cast<std::uint64_t>(value)).ptr;
  char* end = out;
  for (; value != 0; value /= 10) *end++ = static_cast<char>('0' + static_cast<unsigned>(value % 10));
  std::reverse(out, end);
  return end;
}

// A whole value: one of more than 11 digits rounded at its 11th, zeros behind.
char* writeInteger(char* out, Wide integer) {
  const std::size_t count = digitCount(integer);
  if (count <= kSignificantDigits) return writeDigits(out, integer);
  Wide unit = 1;
  for (std::size_t i = kSignificantDigits; i < count; ++i) unit *= 10;
  out = writeDigits(out, (integer + unit / 2) / unit);
  return std::fill_n(out, count - kSignificantDigits, '0');
}

// mantissa / 2^fractionBits times 10^places, rounded half up: below 10^12.
// As mantissa * 5^places / 2^(fractionBits - places), so that 64 bits hold
// the product.
std::uint64_t roundedScaled(std::uint32_t mantissa, int fractionBits, std::size_t places) {
  const std::uint64_t product = mantissa * kPowersOfFive[places];
  const int shift = fractionBits - static_cast<int>(places);
  // A fraction keeps fewer places than it has bits, but for one bit and one place.
  if (shift <= 0) return product << -shift;
  if (shift >= 64) return 0;  // the product's top bit is clear: below half a unit
  return (product + (std::uint64_t{1} << (shift - 1))) >> shift;
}

// scaled / 10^decimals, a point before the decimals where there are any.
char* writeFixedPoint(char* out, std::uint64_t scaled, std::size_t decimals) {
  char digits[20];
  const char* const end = std::to_chars(digits, digits + sizeof digits, scaled).ptr;
  const char* const first = digits;
  const auto count = static_cast<std::size_t>(end - first);
  if (count <= decimals) {
    *out++ = '0';
    *out++ = '.';
    out = std::fill_n(out, decimals - count, '0');
    return std::copy(first, end, out);
  }
  out = std::copy(first, end - decimals, out);
  if (decimals == 0) return out;
  *out++ = '.';
  return std::copy(end - decimals, end, out);
}

char* writeNumber(char* out, const SpectrumNumber& number) {
  char* const start = out;
  if (number.negative) *out++ = '-';
  if (number.integerForm) return std::to_chars(out, out + 20, number.mantissa).ptr;
  if (number.exponent >= 0) return writeInteger(out, Wide{number.mantissa} << number.exponent);
  const int fractionBits = -number.exponent;
  // Below 2^32: at most 10 digits.
  const std::uint32_t integer = fractionBits < kMantissaBits ? number.mantissa >> fractionBits : 0;
  const std::size_t places =
      integer == 0 ? kMostDecimals : std::min(kMostDecimals, kSignificantDigits - digitCount(std::uint64_t{integer}));
  std::uint64_t scaled = roundedScaled(number.mantissa, fractionBits, places);
  std::size_t decimals = places;
  for (; decimals > 0 && scaled % 10 == 0; --decimals) scaled /= 10;
  if (scaled == 0) out = start;  // no sign on what rounds to 0
  return writeFixedPoint(out, scaled, decimals);
}

}  // namespace

void appendNumberText(std::string& out, const SpectrumNumber& number) {
  // Written where it stays: room for the longest text, then cut to the written.
  const std::size_t start = out.size();
  out.resize(start + kLongestText);
  char* const end = writeNumber(out.data() + start, number);
  out.resize(static_cast<std::size_t>(end - out.data()));
}

std::string numberText(const SpectrumNumber& number) {
  std::string text;
  appendNumberText(text, number);
  return text;
}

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
  number.exponent = static_cast<std::int16_t>(exponent - kExponentBias - kMantissaBits);
  return true;
}

double SpectrumNumber::toDouble() const {
  // 2^exponent built from its bits: every stored exponent gives a normal
  // double, and the programs need not load the maths library for this.
  constexpr int kDoubleBias = 1023;
  constexpr int kDoubleFractionBits = 52;
  const auto power = std::bit_cast<double>(static_cast<std::uint64_t>(exponent + kDoubleBias) << kDoubleFractionBits);
  const double magnitude = static_cast<double>(mantissa) * power;
  return negative ? -magnitude : magnitude;
}

}  // namespace zx
