#include "spectrum/number.h"

#include <algorithm>
#include <charconv>
#include <bit>
#include <cstdint>
#include <string_view>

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

void appendDigits(std::string& text, Wide value) {
  // Above 64 bits only for the largest magnitudes, whose 128-bit division is a library call.
  if (value <= UINT64_MAX) {
    char digits[20];
    const char* end = std::to_chars(digits, digits + sizeof digits, static_cast<std::uint64_t>(value)).ptr;
    text.append(std::string_view(digits, end));
    return;
  }
  const std::size_t start = text.size();
  for (; value != 0; value /= 10) text.push_back(static_cast<char>('0' + static_cast<unsigned>(value % 10)));
  std::reverse(text.begin() + static_cast<std::ptrdiff_t>(start), text.end());
}

// A whole value: one of more than 11 digits rounded at its 11th, zeros behind.
void appendInteger(std::string& text, Wide integer) {
  const std::size_t count = digitCount(integer);
  if (count <= kSignificantDigits) return appendDigits(text, integer);
  Wide unit = 1;
  for (std::size_t i = kSignificantDigits; i < count; ++i) unit *= 10;
  appendDigits(text, (integer + unit / 2) / unit);
  text.append(count - kSignificantDigits, '0');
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
void appendFixedPoint(std::string& text, std::uint64_t scaled, std::size_t decimals) {
  char digits[20];
  const char* end = std::to_chars(digits, digits + sizeof digits, scaled).ptr;
  const auto count = static_cast<std::size_t>(end - digits);
  if (count <= decimals) {
    text += "0.";
    text.append(decimals - count, '0');
    text.append(std::string_view(digits, end));
    return;
  }
  text.append(std::string_view(digits, end - decimals));
  if (decimals == 0) return;
  text.push_back('.');
  text.append(std::string_view(end - decimals, end));
}

}  // namespace

std::string numberText(const SpectrumNumber& number) {
  std::string text;
  if (number.negative) text.push_back('-');
  if (number.exponent >= 0) {
    appendInteger(text, Wide{number.mantissa} << number.exponent);
    return text;
  }
  const int fractionBits = -number.exponent;
  // Below 2^32: at most 10 digits.
  const std::uint32_t integer = fractionBits < kMantissaBits ? number.mantissa >> fractionBits : 0;
  const std::size_t places =
      integer == 0 ? kMostDecimals : std::min(kMostDecimals, kSignificantDigits - digitCount(std::uint64_t{integer}));
  std::uint64_t scaled = roundedScaled(number.mantissa, fractionBits, places);
  std::size_t decimals = places;
  for (; decimals > 0 && scaled % 10 == 0; --decimals) scaled /= 10;
  if (scaled == 0) return "0";  // no sign on what rounds to 0
  appendFixedPoint(text, scaled, decimals);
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
  number.exponent = exponent - kExponentBias - kMantissaBits;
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
