// The Spectrum's five-byte numbers as decimal text.
#pragma once

#include <cstddef>
#include <cstdint>

#include "caslst/lister_state.h"
#include "common/text.h"

namespace zx::caslst {

// Fixed point, rounded half away from zero to the given decimals (at most 10),
// but to no more than 11 significant digits: later places are written as 0.
// Computed on the exact binary value; no exponent. Magnitudes beyond the
// largest Spectrum number are taken as that number.
Text realToText(double value, std::size_t width, std::size_t decimals);
// realToText(value, 1, 10) without the fraction's trailing zeros (and point).
Text realToTrimmedText(double value);

// The value of five bytes; false for a bad integer form.
bool spectrumNumberValue(const std::uint8_t bytes[5], double& value);

// Writes value's digits right-aligned in width columns (wider when they need
// it), as numberToText does; returns the end. Room: 20 bytes or width.
char* writeDecimal(char* out, std::uint64_t value, std::size_t width);

inline constexpr std::size_t kNumberSize = 5;
// A sign, the 12 digits of a rounded value and 28 zeros behind them (the
// largest number), a point and 10 decimals.
inline constexpr std::size_t kLongestNumberText = 52;

// Writes the text of the five bytes (room: kLongestNumberText) and returns
// its end; null for a bad integer form.
char* writeNumberText(char* out, const std::uint8_t bytes[kNumberSize]);
// Writes the texts of count numbers of five bytes each, a comma behind each
// (room: count * (kLongestNumberText + 1)), up to a bad integer form; done
// tells how many. Returns the end.
char* writeNumberList(char* out, const std::uint8_t* bytes, std::size_t count, std::size_t& done);

// Reads five bytes at the cursor and writes their text (no line end).
bool writeSpectrumNumber(ListingState& state, ByteCursor& cursor);

}  // namespace zx::caslst
