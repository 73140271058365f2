// SPDX-License-Identifier: GPL-3.0-or-later
#include "spectrum/variables.h"

#include <algorithm>

namespace zx {

namespace {

// The top three bits of a variable's first byte.
constexpr std::uint8_t kKindShift = 5;
constexpr std::uint8_t kStringKind = 2;
constexpr std::uint8_t kNumberKind = 3;
constexpr std::uint8_t kNumberArrayKind = 4;
constexpr std::uint8_t kDigitNamedKind = 5;
constexpr std::uint8_t kCharArrayKind = 6;
constexpr std::uint8_t kLetterMask = 0x1F;  // 1 is "a"
constexpr std::uint8_t kLastLetter = 26;
constexpr char kLowerCaseBase = 96;
constexpr std::uint8_t kLastNameChar = 0x80;  // bit 7 marks a digit-named number's last character
constexpr std::uint8_t kNameCharMask = 0x7F;
constexpr std::size_t kWordSize = 2;
constexpr std::size_t kArrayHeaderSize = 3;  // length word, dimension count
constexpr std::size_t kLoopNumbers = 3;      // value, limit, step
constexpr std::size_t kLoopPlaceSize = 3;    // line word, statement

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool stop(Variable& v, VariablePart part, VariableFault fault) {
  v.stoppedIn = part;
  v.fault = fault;
  return false;
}

}  // namespace

// One five-byte number into v.values.
bool VariablesDecoder::number(Variable& v) {
  if (!has(kNumberSize)) return stop(v, VariablePart::values, VariableFault::dataEnds);
  // Decoded where it stays, and taken back when bad.
  if (!decodeNumber(area_.subspan(pos_).first<kNumberSize>(), v.values.emplace_back())) {
    v.values.pop_back();
    return stop(v, VariablePart::values, VariableFault::badValue);
  }
  pos_ += kNumberSize;
  return true;
}

bool VariablesDecoder::string(Variable& v) {
  if (!has(kWordSize)) return stop(v, VariablePart::length, VariableFault::dataEnds);
  const std::size_t length = word();
  pos_ += kWordSize;
  const std::size_t held = std::min(length, area_.size() - pos_);
  v.text = area_.subspan(pos_, held);
  pos_ += held;
  return held == length || stop(v, VariablePart::values, VariableFault::dataEnds);
}

bool VariablesDecoder::digitNamed(Variable& v) {
  for (;;) {
    if (!has(1)) return stop(v, VariablePart::name, VariableFault::dataEnds);
    const std::uint8_t byte = area_[pos_++];
    const char c = static_cast<char>(byte & kNameCharMask);
    if (!isLetter(c) && !isDigit(c)) return stop(v, VariablePart::name, VariableFault::badValue);
    v.name.push_back(c);
    if (byte & kLastNameChar) break;
  }
  return number(v);
}

bool VariablesDecoder::array(Variable& v) {
  if (!has(kArrayHeaderSize)) return stop(v, VariablePart::length, VariableFault::dataEnds);
  total_ = word();
  v.dimensionCount = area_[pos_ + kWordSize];
  pos_ += kArrayHeaderSize;
  // The length counts the dimension count's byte, the dimensions and the elements.
  const auto take = [&](std::size_t n) {
    if (total_ < n) return false;
    total_ -= n;
    return true;
  };
  if (!take(1)) return stop(v, VariablePart::length, VariableFault::lengthTooShort);
  std::uint16_t elements = 1;  // 16-bit, as the Spectrum multiplies
  for (std::size_t d = 0; d < v.dimensionCount; ++d) {
    if (!has(kWordSize)) return stop(v, VariablePart::dimensions, VariableFault::dataEnds);
    const std::uint16_t size = word();
    pos_ += kWordSize;
    v.dimensions.push_back(size);
    elements = static_cast<std::uint16_t>(static_cast<unsigned>(elements) * size);
    if (!take(kWordSize)) return stop(v, VariablePart::dimensions, VariableFault::lengthTooShort);
  }
  v.elementCount = elements;
  const bool characters = v.kind == VariableKind::charArray;
  // Room for the elements the area can hold, taken once.
  if (!characters) v.values.reserve(std::min(v.elementCount, (area_.size() - pos_) / kNumberSize));
  const std::size_t start = pos_;
  for (std::size_t e = 0; e < v.elementCount; ++e) {
    if (characters) {
      if (!has(1)) return stop(v, VariablePart::values, VariableFault::dataEnds);
      v.text = area_.subspan(start, ++pos_ - start);
    } else if (!number(v)) {
      return false;
    }
    if (!take(characters ? 1 : kNumberSize)) return stop(v, VariablePart::values, VariableFault::lengthTooShort);
  }
  if (total_ != 0) return stop(v, VariablePart::done, VariableFault::lengthTooLong);
  return true;
}

bool VariablesDecoder::forLoop(Variable& v) {
  for (std::size_t i = 0; i < kLoopNumbers; ++i)
    if (!number(v)) return false;
  if (!has(kLoopPlaceSize)) return stop(v, VariablePart::loopLine, VariableFault::dataEnds);
  v.loopLine = word();
  v.loopStatement = area_[pos_ + kWordSize];
  pos_ += kLoopPlaceSize;
  return true;
}

bool VariablesDecoder::next(Variable& v) {
  if (broken_ || pos_ >= area_.size()) return false;
  const std::uint8_t first = area_[pos_];
  const std::uint8_t kind = first >> kKindShift;
  const std::uint8_t letter = first & kLetterMask;
  if (kind < kStringKind || letter < 1 || letter > kLastLetter) {
    broken_ = true;
    return false;
  }
  // Every field anew, the vectors keeping their room for the next variable.
  v.name.clear();
  v.values.clear();
  v.dimensions.clear();
  v.dimensionCount = 0;
  v.elementCount = 0;
  v.text = {};
  v.loopLine = 0;
  v.loopStatement = 0;
  v.stoppedIn = VariablePart::done;
  v.fault = VariableFault::none;
  v.offset = pos_++;
  v.name.push_back(static_cast<char>(kLowerCaseBase + letter));
  broken_ = !read(v, kind);
  return true;
}

bool VariablesDecoder::read(Variable& v, std::uint8_t kind) {
  switch (kind) {
    case kStringKind: v.kind = VariableKind::string; return string(v);
    case kNumberKind: v.kind = VariableKind::number; return number(v);
    case kNumberArrayKind: v.kind = VariableKind::numberArray; return array(v);
    case kDigitNamedKind: v.kind = VariableKind::digitNamedNumber; return digitNamed(v);
    case kCharArrayKind: v.kind = VariableKind::charArray; return array(v);
    default: v.kind = VariableKind::forLoop; return forLoop(v);  // 7
  }
}

VariablesArea decodeVariables(std::span<const std::uint8_t> area) {
  VariablesArea result;
  VariablesDecoder decoder(area);
  for (Variable v; decoder.next(v);) result.variables.push_back(v);
  result.broken = decoder.broken();
  result.end = decoder.offset();
  return result;
}

}  // namespace zx
