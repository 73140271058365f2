// SPDX-License-Identifier: GPL-3.0-or-later
// Bounded byte texts and the small text helpers every tool shares.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zx {

// A text is a byte string; its bytes are code page 437 characters (or Spectrum
// codes where a caller says so). Lengthening operations stop at a capacity.
using Text = std::string;

constexpr std::size_t kTextCapacity = 255;

Text numberToText(std::uint16_t value, std::size_t width);
// The same for counts and offsets past 16 bits (a disk's files, its free space).
Text countToText(std::size_t value, std::size_t width);
Text spaceString(std::size_t n);
Text nthField(std::string_view text, std::size_t n);
std::size_t fieldCount(std::string_view text);
void upperCase(Text& text);
Text upperCaseCopy(std::string_view text);
void removeSpaces(Text& text);
Text stripSpacesCopy(std::string_view text);
bool appendChar(Text& text, char c, std::size_t capacity = kTextCapacity);
bool appendText(Text& text, std::string_view tail, std::size_t capacity = kTextCapacity);
// 1-based position of the first c, 0 when absent.
std::size_t charPosition(char c, std::string_view text);
void padToLength(Text& text, std::size_t n, std::size_t capacity = kTextCapacity);
void deleteLeading(Text& text, std::size_t n);
void swapBytes(std::uint8_t& a, std::uint8_t& b);

// Little-endian word at data[offset]; the caller has checked the bounds.
inline std::uint16_t wordAt(const std::uint8_t* data, std::size_t offset) {
  return static_cast<std::uint16_t>(data[offset] | (data[offset + 1] << 8));
}
inline std::uint16_t wordAt(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return wordAt(bytes.data(), offset);
}
inline void putWord(std::uint8_t* data, std::size_t offset, std::uint16_t value) {
  data[offset] = static_cast<std::uint8_t>(value & 0xFF);
  data[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

}  // namespace zx
