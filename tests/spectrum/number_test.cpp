// SPDX-License-Identifier: GPL-3.0-or-later
#include "spectrum/number.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace zx {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct NumberCase {
  Bytes bytes;
  std::string text;
};

const NumberCase kNumberCases[] = {
    {{0, 0, 5, 0, 0}, "5"},
    {{0, 255, 255, 255, 0}, "-1"},
    {{129, 0, 0, 0, 0}, "1"},
    {{128, 0, 0, 0, 0}, "0.5"},
    {{128, 128, 0, 0, 0}, "-0.5"},
    {{125, 76, 204, 204, 205}, "0.1"},
    {{127, 42, 170, 170, 171}, "0.3333333334"},
    {{130, 73, 15, 218, 162}, "3.1415926535"},
    {{145, 113, 32, 100, 254}, "123456.789"},
    {{169, 0, 0, 0, 0}, "1099511627800"},
    {{1, 0, 0, 0, 0}, "0"},
    {{255, 127, 255, 255, 255}, "170141183420000000000000000000000000000"},
    {{0, 255, 0, 0, 0}, "-65536"},
    {{0, 0, 255, 255, 0}, "65535"},
    {{0, 0, 0, 0, 0}, "0"},
    // 0.00001 as the Spectrum stores it
    {{112, 39, 197, 172, 71}, "0.00001"},
    // 0.00000000004 is below half the last place of ten decimals
    {{94, 47, 235, 255, 12}, "0"},
    // 2^-11 = 0.00048828125: exactly half of the tenth decimal, rounded away from zero
    {{118, 0, 0, 0, 0}, "0.0004882813"},
    {{118, 128, 0, 0, 0}, "-0.0004882813"},
    // 2^-35 rounds to 0 and shows no sign
    {{94, 128, 0, 0, 0}, "0"},
};

// The text of five bytes; "bad" for a bad integer form.
std::string listed(const Bytes& bytes) {
  SpectrumNumber number;
  if (bytes.size() != kNumberSize) return "short";
  if (!decodeNumber(std::span<const std::uint8_t, kNumberSize>(bytes.data(), kNumberSize), number)) return "bad";
  return numberText(number);
}

TEST(SpectrumNumber, examplesGiveTheirText) {
  for (const NumberCase& c : kNumberCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(listed(c.bytes), c.text);
  }
}

TEST(SpectrumNumber, badIntegerFormsAreRefused) {
  for (const Bytes& bytes : {Bytes{0, 1, 5, 0, 0}, Bytes{0, 0, 5, 0, 7}, Bytes{0, 128, 0, 0, 0}}) {
    EXPECT_EQ(listed(bytes), "bad");
  }
}

TEST(SpectrumNumber, decodesBothFormsToTheirValue) {
  const struct {
    Bytes bytes;
    bool integerForm;
    double value;
  } cases[] = {
      {{0, 0, 5, 0, 0}, true, 5},                 // integer form: sign 0, word 5
      {{0, 255, 255, 255, 0}, true, -1},          // sign 255, word 65535: -1
      {{0, 255, 0, 0, 0}, true, -65536},          // word 0 with the sign: the smallest
      {{129, 0, 0, 0, 0}, false, 1},              // exponent 129, mantissa 0.5 (top bit implied)
      {{130, 192, 0, 0, 0}, false, -3},           // sign bit set, mantissa 0.75, exponent 2
      {{255, 127, 255, 255, 255}, false, 0x1.fffffffep126},  // the largest
  };
  for (const auto& c : cases) {
    SpectrumNumber number;
    ASSERT_TRUE(decodeNumber(std::span<const std::uint8_t, kNumberSize>(c.bytes.data(), kNumberSize), number));
    EXPECT_EQ(number.integerForm, c.integerForm) << c.value;
    EXPECT_EQ(number.toDouble(), c.value);
    if (c.integerForm) {
      EXPECT_EQ(number.integer(), static_cast<std::int32_t>(c.value));
    }
  }
}

// The exact decimal value of mantissa * 2^exponent by schoolbook arithmetic on
// digit strings, rounded half away from zero to 11 significant digits and at
// most 10 decimals, trailing zeros dropped.
std::string multiplyDigits(std::string digits, int factor) {
  int carry = 0;
  for (std::size_t i = digits.size(); i-- > 0;) {
    int v = (digits[i] - '0') * factor + carry;
    digits[i] = static_cast<char>('0' + v % 10);
    carry = v / 10;
  }
  while (carry) {
    digits.insert(digits.begin(), static_cast<char>('0' + carry % 10));
    carry /= 10;
  }
  return digits;
}

std::string expectedText(bool negative, std::uint32_t mantissa, int exponent) {
  std::string digits = std::to_string(mantissa);
  int scale = 0;  // digits after the point
  for (int i = 0; i < exponent; ++i) digits = multiplyDigits(digits, 2);
  for (int i = 0; i < -exponent; ++i) digits = multiplyDigits(digits, 5), ++scale;
  const int n = static_cast<int>(digits.size());
  const int leading = n - 1 - scale;               // place of the first digit
  const int lowest = std::max(-10, leading - 10);  // lowest place kept
  const int kept = n - scale - lowest;             // digits at places >= lowest
  // The kept digits (zeros below the last exact digit), rounded on the first dropped one.
  std::string value(1, '0');
  if (kept > 0) {
    value = kept <= n ? digits.substr(0, static_cast<std::size_t>(kept))
                      : digits + std::string(static_cast<std::size_t>(kept - n), '0');
  }
  if (kept >= 0 && kept < n && digits[static_cast<std::size_t>(kept)] >= '5') {
    std::size_t i = value.size();
    while (i > 0 && value[i - 1] == '9') value[--i] = '0';
    if (i == 0) value.insert(value.begin(), '1');
    else ++value[i - 1];
  }
  // value * 10^lowest as fixed-point text
  std::string text;
  if (lowest >= 0) {
    text = value + std::string(static_cast<std::size_t>(lowest), '0');
  } else {
    std::size_t places = static_cast<std::size_t>(-lowest);
    if (value.size() <= places) value = std::string(places + 1 - value.size(), '0') + value;
    text = value.substr(0, value.size() - places) + "." + value.substr(value.size() - places);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
  }
  while (text.size() > 1 && text[0] == '0' && text[1] != '.') text.erase(0, 1);
  if (negative && text != "0") text.insert(text.begin(), '-');
  return text;
}

TEST(SpectrumNumber, randomFloatsMatchExactDecimalRounding) {
  std::mt19937 random(20240601);
  std::uniform_int_distribution<int> anyByte(0, 255);
  std::uniform_int_distribution<int> anyExponent(1, 255);
  std::uniform_int_distribution<int> usualExponent(90, 175);  // where the digits show
  for (int i = 0; i < 20000; ++i) {
    Bytes bytes(5);
    bytes[0] = static_cast<std::uint8_t>(i % 2 ? anyExponent(random) : usualExponent(random));
    for (int j = 1; j < 5; ++j) bytes[j] = static_cast<std::uint8_t>(anyByte(random));
    const bool negative = bytes[1] & 0x80;
    const std::uint32_t mantissa = (std::uint32_t{bytes[1] | 0x80u} << 24) | (std::uint32_t{bytes[2]} << 16) |
                                   (std::uint32_t{bytes[3]} << 8) | bytes[4];
    const std::string expected = expectedText(negative, mantissa, bytes[0] - 160);
    ASSERT_EQ(listed(bytes), expected) << "bytes " << int(bytes[0]) << "," << int(bytes[1]) << ","
                                       << int(bytes[2]) << "," << int(bytes[3]) << "," << int(bytes[4]);
  }
}

// Values where the way a number is written changes: the smallest and largest
// exponents of the common way and those beside them, values just below a
// power of ten, and values whose last eight digits are zeros.
TEST(SpectrumNumber, floatsAtTheEdgesMatchExactDecimalRounding) {
  const long double values[] = {
      0x1p-35L, 0x1p-34L, 0x1.ffffffffp-35L,    // 2^-34: the smallest value that does not round to 0
      0x1p35L, 0x1.ffffffffp35L, 0x1p36L,       // 2^36: the first value past the common way
      0.99999999999L, 9.999999999951L,          // just below 1 and 10
      9999999999.95L, 68719476735.5L,           // one decimal left, none left
      0.5L, 100.0L, 1e9L, 4096.0L, 0.00001L,    // trailing zeros past the eighth digit
  };
  for (const long double value : values) {
    const int exponent = std::ilogb(value) + 129;  // the value lies in [2^(exponent-129), 2^(exponent-128))
    const auto nearest = static_cast<std::uint32_t>(std::llroundl(std::ldexp(value, 160 - exponent)));
    for (const std::uint32_t mantissa : {nearest - 1, nearest, nearest + 1}) {
      if (mantissa < 0x80000000u) continue;
      for (const bool negative : {false, true}) {
        const Bytes bytes = {static_cast<std::uint8_t>(exponent),
                             static_cast<std::uint8_t>(((mantissa >> 24) & 0x7F) | (negative ? 0x80 : 0)),
                             static_cast<std::uint8_t>(mantissa >> 16), static_cast<std::uint8_t>(mantissa >> 8),
                             static_cast<std::uint8_t>(mantissa)};
        SCOPED_TRACE(testing::Message() << "exponent " << exponent << " mantissa " << mantissa);
        EXPECT_EQ(listed(bytes), expectedText(negative, mantissa, exponent - 160));
      }
    }
  }
}

}  // namespace
}  // namespace zx
