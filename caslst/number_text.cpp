#include "caslst/number_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

namespace zx::caslst {

namespace {

constexpr std::size_t kSignificantDigits = 11;
constexpr std::size_t kMaxDecimals = 10;
constexpr int kExponentBias = 128;
constexpr int kMantissaBits = 32;
constexpr std::uint32_t kMantissaTop = 0x80000000;
constexpr std::uint8_t kNegativeSign = 255;
constexpr int kDoubleBias = 1023;  // of a double's exponent field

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

// "00" to "99": two digits a step halves the divisions.
constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (unsigned i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// Writes the count lowest digits of value (leading zeros included) so that
// they end at end, and leaves value the digits above them; returns their start.
char* writeDigitsBefore(char* end, std::uint64_t& value, std::size_t count) {
  for (; count >= 2; count -= 2) {
    end -= 2;
    std::memcpy(end, &kDigitPairs[2 * (value % 100)], 2);
    value /= 100;
  }
  if (count == 1) {
    *--end = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  return end;
}

// Writes exactly count digits of value (leading zeros included); returns the end.
char* writeDigits(char* out, std::uint64_t value, std::size_t count) {
  writeDigitsBefore(out + count, value, count);
  return out + count;
}

char* writeZeros(char* out, std::size_t count) {
  for (; count > 0; --count) *out++ = '0';
  return out;
}

// At least 1: zero has the digit 0, as 1 has. 1233 / 4096 lies just below
// log10(2), so the bit length gives the count or one less, and one compare
// tells which.
constexpr std::size_t digitCount(std::uint64_t value) {
  value |= 1;
  const auto bits = static_cast<std::size_t>(std::bit_width(value));
  const std::size_t fewer = (bits * 1233) >> 12;
  return fewer + (value >= kPowersOfTen[fewer] ? 1 : 0);
}

std::size_t digitCount(Wide value) {
  std::size_t count = 0;
  for (; value > UINT64_MAX; value /= 10) ++count;
  return count + digitCount(static_cast<std::uint64_t>(value));
}

constexpr std::uint64_t kPowersOfFive[] = {1, 5, 25, 125, 625, 3125, 15625, 78125, 390625, 1953125, 9765625};

// mantissa / 2^fractionBits (at least 1) times 10^places, rounded half up:
// mantissa * 5^places / 2^(fractionBits - places), so that Product need only
// hold mantissa * 5^places (64 bits do for a 32-bit mantissa).
template <typename Product>
std::uint64_t roundedScaled(std::uint64_t mantissa, int fractionBits, std::size_t places) {
  const Product product = static_cast<Product>(mantissa) * kPowersOfFive[places];
  const int shift = fractionBits - static_cast<int>(places);
  if (shift <= 0) return static_cast<std::uint64_t>(product << -shift);  // whole at these places
  // The product's top bit is clear: past its width the value is below half a unit.
  if (shift >= std::numeric_limits<Product>::digits) return 0;
  return static_cast<std::uint64_t>((product + (Product{1} << (shift - 1))) >> shift);
}

// The trimmed form: the decimals' trailing zeros go (all of them for a whole value).
void dropTrailingZeros(std::uint64_t& scaled, std::size_t& places) {
  for (; places > 0 && scaled % 10 == 0; --places) scaled /= 10;
}

constexpr std::uint64_t kEightDigits = 100000000;
// 2^64 / 10^6 rounded up.
constexpr std::uint64_t kByMillion = UINT64_MAX / 1000000 + 1;

// Writes the 8 digits of value (below 10^8), two at a time from the first:
// value / 10^6 as a fixed-point number with 64 fraction bits has the first
// two as its integer part, and each time the fraction is multiplied by 100
// the next two come up. Exact: rounding the reciprocal up errs by less than
// 10^8 / 2^64, which the three multiplications leave far below a unit.
void writeEightDigits(char* out, std::uint32_t value) {
  Wide fixed = static_cast<Wide>(value) * kByMillion;
  for (int pair = 0; pair < 4; ++pair) {
    std::memcpy(out + 2 * pair, &kDigitPairs[2 * static_cast<std::size_t>(fixed >> 64)], 2);
    fixed = static_cast<Wide>(static_cast<std::uint64_t>(fixed)) * 100;
  }
}

constexpr std::uint64_t kAsciiZeros = 0x3030303030303030;

// How many of the 8 digits at digits are '0' at their end.
std::size_t trailingZeroDigits(const char* digits) {
  std::uint64_t word = 0;
  std::memcpy(&word, digits, sizeof word);
  word ^= kAsciiZeros;  // a '0' becomes a zero byte
  // The last digit lies in the top byte on a little-endian machine.
  const int zeroBits = std::endian::native == std::endian::little ? std::countl_zero(word) : std::countr_zero(word);
  return static_cast<std::size_t>(zeroBits) / 8;
}

// A scaled value is at most 10^11: 12 digits.
constexpr std::size_t kScaledDigits = 12;
// Covers the integer digits and the decimals alike.
constexpr std::size_t kCopySize = 16;

// Writes scaled / 10^places, whose integer part has integerDigits digits (at
// least 1), with decimals (at least places) digits behind the point, those
// past places as 0, and no point for no decimals; returns the end.
// Room: 2 * kCopySize bytes, of which those past the end are left as they come.
inline char* writeScaled(char* out, std::uint64_t scaled, std::size_t places, std::size_t decimals,
                         std::size_t integerDigits) {
  // All 12 digits at fixed places, zeros behind them, so that the integer
  // part and the decimals (zeros included) are one fixed-size copy each.
  char field[kScaledDigits + kCopySize];
  const auto high = static_cast<std::uint32_t>(scaled / kEightDigits);  // at most 1000
  std::memcpy(field, &kDigitPairs[2 * (high / 100)], 2);
  std::memcpy(field + 2, &kDigitPairs[2 * (high % 100)], 2);
  writeEightDigits(field + 4, static_cast<std::uint32_t>(scaled % kEightDigits));
  std::memset(field + kScaledDigits, '0', kCopySize);
  const char* const point = field + kScaledDigits - places;
  std::memcpy(out, point - integerDigits, kCopySize);
  out += integerDigits;
  if (decimals == 0) return out;
  *out++ = '.';
  std::memcpy(out, point, kCopySize);
  return out + decimals;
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
// bytes, room for that many) and returns its end; trimmed leaves out the
// fraction's trailing zeros, and the point when no digit is left. Product
// holds the mantissa times 5^10. Inline, so that the five-byte numbers get a
// copy for their fixed decimals.
template <bool trimmed, typename Product>
inline char* writeFixedPoint(char* out, Binary b, bool negative, std::size_t decimals) {
  decimals = std::min(decimals, kMaxDecimals);
  // The value rounded once, at the lowest place kept: 10^-decimals, or higher
  // where that would keep more than 11 significant digits. scaled is the value
  // times 10^places.
  std::uint64_t scaled = 0;
  std::size_t places = 0;
  std::size_t integerDigits = 1;
  if (b.exponent >= 0) {
    const Wide integer = static_cast<Wide>(b.mantissa) << b.exponent;
    if (integer >= kPowersOfTen[kSignificantDigits]) {
      return writeRoundedInteger(out, integer, negative, decimals, trimmed);
    }
    scaled = static_cast<std::uint64_t>(integer);
    integerDigits = digitCount(scaled);
  } else {
    const int fractionBits = -b.exponent;
    const std::uint64_t integer = fractionBits < 64 ? b.mantissa >> fractionBits : 0;
    if (integer >= kPowersOfTen[kSignificantDigits]) {
      return writeRoundedInteger(out, integer, negative, decimals, trimmed);
    }
    if (integer != 0) integerDigits = digitCount(integer);
    places = integer == 0 ? decimals : std::min(decimals, kSignificantDigits - integerDigits);
    scaled = roundedScaled<Product>(b.mantissa, fractionBits, places);
    // Rounding up may carry into one more digit: 9.99999999999 becomes 10.
    if (scaled >= kPowersOfTen[integerDigits + places]) ++integerDigits;
  }
  if (trimmed) dropTrailingZeros(scaled, places);
  if (negative && scaled != 0) *out++ = '-';
  return writeScaled(out, scaled, places, trimmed ? places : decimals, integerDigits);
}

struct NumberChars {
  char bytes[kLongestNumberText];
  std::size_t size = 0;
  std::string_view view() const { return {bytes, size}; }
};

template <bool trimmed>
NumberChars fixedPoint(double value, std::size_t decimals) {
  NumberChars text;
  char* const end = writeFixedPoint<trimmed, Wide>(text.bytes, toBinary(std::fabs(value)), value < 0, decimals);
  text.size = static_cast<std::size_t>(end - text.bytes);
  return text;
}

// The four bytes behind a floating form's exponent, big-endian: the sign in
// the top bit, the mantissa below it.
std::uint32_t storedMantissa(const std::uint8_t bytes[5]) {
  std::uint32_t stored = 0;
  std::memcpy(&stored, bytes + 1, sizeof stored);
  if constexpr (std::endian::native == std::endian::little) stored = __builtin_bswap32(stored);
  return stored;
}

// The sign bit's place always counts as set: the mantissa lies in [0.5, 1).
constexpr std::uint32_t floatingMantissa(std::uint32_t stored) { return stored | kMantissaTop; }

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
  magnitude = {floatingMantissa(storedMantissa(bytes)), exponent - kExponentBias - kMantissaBits};
  return true;
}

// The floating forms of values from 2^-34 to below 2^36 take a quicker way:
// their integer part has at most 11 digits, so 11 digits, rounded once, make
// the whole text, and none of them rounds to 0, so a sign always shows. The
// exponent byte alone tells the integer digits but for one power of ten at
// most, and a compare with the mantissa settles that.
constexpr std::uint8_t kSmallestPlannedExponent = 95;
constexpr std::uint8_t kLargestPlannedExponent = 164;
// The mantissa times 5^places is moved up this far, so that even 2^36 is
// found by a right shift (and a rounding half is added at every shift).
constexpr int kHeadroom = 4;
constexpr std::uint64_t kNoMantissa = std::uint64_t{1} << kMantissaBits;

struct ExponentPlan {
  std::uint64_t moreFrom = 0;  // the mantissas from here have one integer digit more
  std::uint8_t digits = 0;     // integer digits of the exponent's smallest value (0 has one)
  std::uint8_t shift = 0;      // turns the moved-up product into the value times 10^places
};

constexpr std::array<ExponentPlan, kLargestPlannedExponent + 1> kExponentPlans = [] {
  std::array<ExponentPlan, kLargestPlannedExponent + 1> plans{};
  for (int exponent = kSmallestPlannedExponent; exponent <= kLargestPlannedExponent; ++exponent) {
    ExponentPlan& plan = plans[exponent];
    const int fractionBits = kExponentBias + kMantissaBits - exponent;
    plan.digits = 1;  // below 1: no mantissa has more
    plan.moreFrom = kNoMantissa;
    if (fractionBits < kMantissaBits) {
      // At least 1: the smallest value is 2^(31 - fractionBits).
      plan.digits = static_cast<std::uint8_t>(digitCount(std::uint64_t{1} << (kMantissaBits - 1 - fractionBits)));
      const std::uint64_t power = kPowersOfTen[plan.digits];
      plan.moreFrom = fractionBits >= 0 ? power << fractionBits
                                        : (power + (std::uint64_t{1} << -fractionBits) - 1) >> -fractionBits;
    }
    const int places = static_cast<int>(kSignificantDigits - plan.digits);
    plan.shift = static_cast<std::uint8_t>(fractionBits - places + kHeadroom);
  }
  return plans;
}();

// 5^places moved up by kHeadroom, by the integer digits (places = 11 - digits).
constexpr std::array<std::uint64_t, kSignificantDigits + 1> kMovedUpFives = [] {
  std::array<std::uint64_t, kSignificantDigits + 1> fives{};
  for (std::size_t digits = 1; digits <= kSignificantDigits; ++digits) {
    fives[digits] = kPowersOfFive[kSignificantDigits - digits] << kHeadroom;
  }
  return fives;
}();

// Every planned value keeps to 11 integer digits, every shift lies between
// 0 (the largest values, exact) and the product's width, and the smallest
// value is still at least half of the tenth decimal.
constexpr bool plansHold() {
  for (int exponent = kSmallestPlannedExponent; exponent <= kLargestPlannedExponent; ++exponent) {
    const ExponentPlan& plan = kExponentPlans[exponent];
    const bool more = plan.moreFrom < kNoMantissa;
    if (std::size_t{plan.digits} + more > kSignificantDigits || plan.shift + more >= 64) return false;
  }
  const ExponentPlan& smallest = kExponentPlans[kSmallestPlannedExponent];
  const std::uint64_t product = std::uint64_t{kMantissaTop} * kMovedUpFives[smallest.digits];
  return kExponentPlans[kLargestPlannedExponent].shift == 0 && product >= std::uint64_t{1} << (smallest.shift - 1);
}

static_assert(plansHold());

// "000" to "999" in four bytes each, so that one store writes any: the
// fourth is written over by the digits behind them.
constexpr std::array<std::array<char, 4>, 1000> kDigitTriples = [] {
  std::array<std::array<char, 4>, 1000> triples{};
  for (unsigned i = 0; i < 1000; ++i) {
    triples[i] = {static_cast<char>('0' + i / 100), static_cast<char>('0' + i / 10 % 10),
                  static_cast<char>('0' + i % 10), 0};
  }
  return triples;
}();

// The text of a floating form of a planned exponent, as writeFixedPoint
// writes it trimmed; null where rounding would carry into a twelfth digit.
inline char* writePlannedNumber(char* out, const std::uint8_t bytes[kNumberSize]) {
  const std::uint32_t stored = storedMantissa(bytes);
  const std::uint32_t mantissa = floatingMantissa(stored);
  const ExponentPlan& plan = kExponentPlans[bytes[0]];
  const bool more = mantissa >= plan.moreFrom;
  const std::size_t digits = plan.digits + more;
  const std::size_t places = kSignificantDigits - digits;
  const int shift = plan.shift + more;
  const std::uint64_t product = mantissa * kMovedUpFives[digits];
  const std::uint64_t scaled = (product + ((std::uint64_t{1} << shift) >> 1)) >> shift;
  if (scaled >= kPowersOfTen[kSignificantDigits]) return nullptr;

  // The 11 digits, the integer digits first; zeros behind them for the copies.
  char field[kSignificantDigits + kCopySize];
  const auto high = static_cast<std::uint32_t>(scaled / kEightDigits);  // the first three digits
  std::memcpy(field, kDigitTriples[high].data(), sizeof kDigitTriples[high]);
  writeEightDigits(field + 3, static_cast<std::uint32_t>(scaled - high * kEightDigits));
  std::memset(field + kSignificantDigits, '0', kCopySize);

  std::size_t zeros = trailingZeroDigits(field + 3);
  if (zeros == 8) {
    for (std::uint32_t rest = high; zeros < kSignificantDigits && rest % 10 == 0; rest /= 10) ++zeros;
  }
  const std::size_t decimals = places - std::min(zeros, places);

  *out = '-';
  out += stored >> 31;  // the sign bit
  std::memcpy(out, field, kCopySize);
  out += digits;
  if (decimals == 0) return out;
  *out++ = '.';
  std::memcpy(out, field + digits, kCopySize);
  return out + decimals;
}

// The integer form; null for a bad one. As realToText(value, 1, 0): no
// rounding, and never -0.
inline char* writeIntegerForm(char* out, const std::uint8_t bytes[kNumberSize]) {
  Binary magnitude;
  bool negative = false;
  if (!spectrumNumberParts(bytes, magnitude, negative)) return nullptr;
  if (negative) *out++ = '-';
  return writeScaled(out, magnitude.mantissa, 0, 0, digitCount(magnitude.mantissa));
}

// What writePlannedNumber leaves: values out of its range, and carries.
[[gnu::cold]] char* writeLargeNumber(char* out, const std::uint8_t bytes[kNumberSize]) {
  Binary magnitude;
  bool negative = false;
  spectrumNumberParts(bytes, magnitude, negative);
  // 32 bits of mantissa times 5^10 fit 64.
  return writeFixedPoint<true, std::uint64_t>(out, magnitude, negative, kMaxDecimals);
}

// writeNumberText, inline for the lists.
inline char* writeNumber(char* out, const std::uint8_t bytes[kNumberSize]) {
  const std::uint8_t exponent = bytes[0];
  if (exponent >= kSmallestPlannedExponent && exponent <= kLargestPlannedExponent) {
    if (char* const end = writePlannedNumber(out, bytes)) return end;
  }
  if (exponent == 0) return writeIntegerForm(out, bytes);
  return writeLargeNumber(out, bytes);
}

}  // namespace

char* writeDecimal(char* out, std::uint64_t value, std::size_t width) {
  const std::size_t count = digitCount(value);
  for (std::size_t i = count; i < width; ++i) *out++ = ' ';
  return writeDigits(out, value, count);
}

Text realToText(double value, std::size_t width, std::size_t decimals) {
  const NumberChars chars = fixedPoint<false>(value, decimals);
  Text text;
  if (chars.size < width) text.assign(width - chars.size, ' ');
  text.append(chars.view());
  return text;
}

Text realToTrimmedText(double value) {
  return Text(fixedPoint<true>(value, kMaxDecimals).view());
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

char* writeNumberText(char* out, const std::uint8_t bytes[kNumberSize]) { return writeNumber(out, bytes); }

char* writeNumberList(char* out, const std::uint8_t* bytes, std::size_t count, std::size_t& done) {
  std::size_t written = 0;  // a local, so that the loop keeps it in a register
  for (; written < count; ++written) {
    char* const end = writeNumber(out, bytes + written * kNumberSize);
    if (end == nullptr) break;
    *end = ',';
    out = end + 1;
  }
  done = written;
  return out;
}

bool writeSpectrumNumber(ListingState& state, ByteCursor& cursor) {
  if (!cursor.has(kNumberSize)) return state.fail(kVariableDataError);
  char* out = state.out.spaceFor(kLongestNumberText);
  // Near the buffer's end the text of the exact size goes through writeText,
  // which decides whether the buffer is handed on first.
  char text[kLongestNumberText];
  char* const end = writeNumberText(out != nullptr ? out : text, cursor.rest.data());
  if (end == nullptr) return state.fail(kVariableDataError);
  cursor.consume(kNumberSize);
  if (out == nullptr) return state.writeText(std::string_view(text, end));
  state.out.commit(end);
  return true;
}

}  // namespace zx::caslst
