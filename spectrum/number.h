// SPDX-License-Identifier: GPL-3.0-or-later
// A Spectrum number: its five stored bytes as a value, and its PRINT text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace zx {

constexpr std::size_t kNumberSize = 5;

// The value exactly, as sign and magnitude: mantissa * 2^exponent. A number
// stored in the integer form (exponent byte 0) keeps its integer in
// mantissa with exponent 0.
struct SpectrumNumber {
  bool integerForm = false;
  bool negative = false;
  std::int16_t exponent = 0;   // -159 to 95: eight bytes in all, as an array holds thousands
  std::uint32_t mantissa = 0;  // the floating form's with its top bit set; at most 65536 for the integer form

  // The integer form's value, -65536 to 65535.
  std::int32_t integer() const {
    return negative ? -static_cast<std::int32_t>(mantissa) : static_cast<std::int32_t>(mantissa);
  }
  // Exact: 32 bits of mantissa and the exponents of five bytes fit a double.
  double toDouble() const;
};

// False for a bad integer form: a sign byte other than 0 or 255, or a fifth
// byte other than 0.
bool decodeNumber(std::span<const std::uint8_t, kNumberSize> bytes, SpectrumNumber& number);

// The text PRINT shows for the value (fixed point, no exponent): rounded half
// away from zero to 11 significant digits and at most 10 decimals, the
// decimals' trailing zeros dropped, and no "-" on what rounds to 0. The
// integer form shows its integer.
std::string numberText(const SpectrumNumber& number);
// The same, appended to out.
void appendNumberText(std::string& out, const SpectrumNumber& number);

}  // namespace zx
