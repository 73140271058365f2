// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/text.h"

#include <algorithm>
#include <string>

namespace zx {

namespace {

constexpr char kFieldSeparator = '|';
constexpr char kBlank = ' ';
constexpr std::uint16_t kPlaceValues[] = {1, 10, 100, 1000, 10000};

bool isLowerLetter(char c) { return c >= 'a' && c <= 'z'; }

}  // namespace

Text numberToText(std::uint16_t value, std::size_t width) {
  std::size_t digits = 1;
  while (digits < 5 && value >= kPlaceValues[digits]) ++digits;
  Text result(std::max(digits, width), kBlank);
  std::size_t pos = result.size() - digits;
  for (std::size_t place = digits; place-- > 0;) {
    result[pos++] = static_cast<char>('0' + value / kPlaceValues[place]);
    value %= kPlaceValues[place];
  }
  return result;
}

Text countToText(std::size_t value, std::size_t width) {
  if (value <= 0xFFFF) return numberToText(static_cast<std::uint16_t>(value), width);
  const Text digits = std::to_string(value);
  return Text(width - std::min(width, digits.size()), kBlank) + digits;
}

Text spaceString(std::size_t n) { return Text(n, kBlank); }

Text nthField(std::string_view text, std::size_t n) {
  if (n == 0) n = 1;
  std::size_t start = 0;
  for (std::size_t field = 1; field < n; ++field) {
    std::size_t bar = text.find(kFieldSeparator, start);
    if (bar == std::string_view::npos) return Text();
    start = bar + 1;
  }
  std::size_t end = text.find(kFieldSeparator, start);
  return Text(text.substr(start, end == std::string_view::npos ? text.npos : end - start));
}

std::size_t fieldCount(std::string_view text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), kFieldSeparator)) + 1;
}

void upperCase(Text& text) {
  for (char& c : text)
    if (isLowerLetter(c)) c = static_cast<char>(c - 'a' + 'A');
}

Text upperCaseCopy(std::string_view text) {
  Text copy(text);
  upperCase(copy);
  return copy;
}

void removeSpaces(Text& text) { std::erase(text, kBlank); }

Text stripSpacesCopy(std::string_view text) {
  Text copy(text);
  removeSpaces(copy);
  return copy;
}

bool appendChar(Text& text, char c, std::size_t capacity) {
  if (text.size() >= capacity) return false;
  text.push_back(c);
  return true;
}

bool appendText(Text& text, std::string_view tail, std::size_t capacity) {
  std::size_t room = capacity > text.size() ? capacity - text.size() : 0;
  text.append(tail.substr(0, room));
  return tail.size() <= room;
}

std::size_t charPosition(char c, std::string_view text) {
  std::size_t pos = text.find(c);
  return pos == std::string_view::npos ? 0 : pos + 1;
}

void padToLength(Text& text, std::size_t n, std::size_t capacity) {
  text.resize(std::min(n, capacity), kBlank);
}

void deleteLeading(Text& text, std::size_t n) { text.erase(0, std::min(n, text.size())); }

void swapBytes(std::uint8_t& a, std::uint8_t& b) { std::swap(a, b); }

}  // namespace zx
