// SPDX-License-Identifier: GPL-3.0-or-later
// The file-name helpers, format detection by name and the text helpers on any
// bytes. Input: six parameter bytes, then a name, a NUL, and a second text.
// Names touch the file system only through stat and directory reads; relative
// ones resolve in the working directory (scripts/fuzz.sh uses an empty one).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/console.h"
#include "common/filename.h"
#include "spectrum/keywords.h"
#include "common/text.h"
#include "fuzz/check.h"
#include "snapshot/snapshot.h"

namespace {

constexpr std::size_t kParamSize = 6;
constexpr std::size_t kWidthLimit = 16;
constexpr std::size_t kFieldCheckLimit = 64;  // keeps the field walk linear enough
constexpr std::string_view kSeparators = "/\\:";
constexpr std::string_view kKnownExtensions[] = {".Z80", ".SP", ".SCR", ".SNA", ".SEM", ".PRG", ".SZX"};

bool hasLowerLetter(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

void checkNormalize(std::string_view name) {
  zx::Text normal = zx::normalizeFileName(name);
  ZX_FUZZ_EXPECT(normal.size() <= zx::kPathCapacity);
  ZX_FUZZ_EXPECT(!hasLowerLetter(normal));
  if (normal.size() < zx::kPathCapacity) ZX_FUZZ_EXPECT(zx::normalizeFileName(normal) == normal);
  if (normal.size() < zx::kPathCapacity)
    ZX_FUZZ_EXPECT(zx::hasNoExtension(name) == (zx::extensionStart(normal) == std::string_view::npos));
}

void checkDefaultExtension(std::string_view name, std::string_view extension,
                           std::size_t capacity) {
  zx::Text named(name);
  zx::addDefaultExtension(named, extension, capacity);
  if (!zx::hasNoExtension(name)) {
    ZX_FUZZ_EXPECT(named == name);
    return;
  }
  std::size_t room = capacity > name.size() ? capacity - name.size() : 0;
  std::size_t added = std::min({extension.size(), std::size_t{4}, room});
  ZX_FUZZ_EXPECT(named.size() == name.size() + added);
  ZX_FUZZ_EXPECT(std::string_view(named).substr(0, name.size()) == name);
  ZX_FUZZ_EXPECT(std::string_view(named).substr(name.size()) == extension.substr(0, added));
}

void checkSplit(std::string_view name) {
  zx::FileNameParts parts = zx::splitFileName(name);
  ZX_FUZZ_EXPECT(parts.dir + parts.base + parts.ext == name);
  ZX_FUZZ_EXPECT(parts.dir.empty() || kSeparators.find(parts.dir.back()) != std::string_view::npos);
  // The extension: one full stop, at its start, behind something other than full stops.
  ZX_FUZZ_EXPECT(parts.ext.empty() || (parts.ext.front() == '.' && parts.ext.find('.', 1) == zx::Text::npos));
  ZX_FUZZ_EXPECT(parts.ext.empty() || parts.base.find_first_not_of('.') != zx::Text::npos);
  ZX_FUZZ_EXPECT(!parts.ext.empty() || parts.base.find_first_not_of('.') == zx::Text::npos ||
                 parts.base.find('.', parts.base.find_first_not_of('.')) == zx::Text::npos);
  ZX_FUZZ_EXPECT(parts.base.find_first_of(kSeparators) == zx::Text::npos);
  ZX_FUZZ_EXPECT(parts.ext.find_first_of(kSeparators) == zx::Text::npos);
}

void checkDetect(std::string_view name) {
  zx::Text cleaned(name);
  zx::FileNameParts parts;
  std::optional<zx::SnapshotFormat> format = zx::detectFormat(cleaned, parts);
  ZX_FUZZ_EXPECT(!format || zx::formatRow(*format)->extension == parts.ext);
  ZX_FUZZ_EXPECT(cleaned.find(' ') == zx::Text::npos && !hasLowerLetter(cleaned));
  bool known = std::find(std::begin(kKnownExtensions), std::end(kKnownExtensions), parts.ext) !=
               std::end(kKnownExtensions);
  ZX_FUZZ_EXPECT(format.has_value() == known);
}

void checkFields(std::string_view text, std::size_t n) {
  std::size_t count = zx::fieldCount(text);
  ZX_FUZZ_EXPECT(count == static_cast<std::size_t>(std::count(text.begin(), text.end(), '|')) + 1);
  zx::Text field = zx::nthField(text, n);
  ZX_FUZZ_EXPECT(field.find('|') == zx::Text::npos);
  if (n == 0) ZX_FUZZ_EXPECT(field == zx::nthField(text, 1));
  if (n > count) ZX_FUZZ_EXPECT(field.empty());
  if (count <= kFieldCheckLimit) {
    zx::Text joined = zx::nthField(text, 1);
    for (std::size_t i = 2; i <= count; ++i) joined += "|" + zx::nthField(text, i);
    ZX_FUZZ_EXPECT(joined == text);
  }
}

void checkBoundedEdits(std::string_view start, std::string_view tail, char c,
                       std::size_t capacity, std::size_t n) {
  zx::Text text(start);
  std::size_t room = capacity > text.size() ? capacity - text.size() : 0;
  bool fitted = zx::appendText(text, tail, capacity);
  ZX_FUZZ_EXPECT(fitted == (tail.size() <= room));
  ZX_FUZZ_EXPECT(text.size() == start.size() + std::min(tail.size(), room));

  std::size_t before = text.size();
  bool appended = zx::appendChar(text, c, capacity);
  ZX_FUZZ_EXPECT(appended == (before < capacity));
  ZX_FUZZ_EXPECT(text.size() == before + (appended ? 1 : 0));

  zx::Text padded(start);
  zx::padToLength(padded, n, capacity);
  ZX_FUZZ_EXPECT(padded.size() == std::min(n, capacity));

  zx::Text cut(start);
  zx::deleteLeading(cut, n);
  ZX_FUZZ_EXPECT(cut == start.substr(std::min(n, start.size())));

  std::size_t pos = zx::charPosition(c, start);
  ZX_FUZZ_EXPECT(pos == 0 ? start.find(c) == std::string_view::npos : start[pos - 1] == c);
}

void checkCase(std::string_view text) {
  zx::Text upper = zx::upperCaseCopy(text);
  ZX_FUZZ_EXPECT(upper.size() == text.size() && !hasLowerLetter(upper));
  zx::Text stripped = zx::stripSpacesCopy(text);
  ZX_FUZZ_EXPECT(stripped.find(' ') == zx::Text::npos);
  ZX_FUZZ_EXPECT(stripped.size() ==
                 text.size() - static_cast<std::size_t>(std::count(text.begin(), text.end(), ' ')));
  std::string utf8 = zx::cp437ToUtf8(text);
  ZX_FUZZ_EXPECT(utf8.size() >= text.size() && utf8.size() <= 3 * text.size());
}

void checkNumbers(std::uint16_t value, std::size_t width) {
  zx::Text number = zx::numberToText(value, width);
  std::size_t digits = std::to_string(value).size();
  ZX_FUZZ_EXPECT(number.size() == std::max(digits, width));
  ZX_FUZZ_EXPECT(number.substr(number.size() - digits) == std::to_string(value));
  ZX_FUZZ_EXPECT(number.find_first_not_of(' ') == number.size() - digits);
}

void checkKeywords(std::uint8_t code) {
  const std::string_view keyword = zx::tokenText(code);
  ZX_FUZZ_EXPECT(keyword.empty() == (code < zx::kFirstToken));
  ZX_FUZZ_EXPECT(keyword.find('\0') == std::string_view::npos);
  ZX_FUZZ_EXPECT(zx::tokenText(code, zx::KeywordSet::spectrum128).empty() == (code < zx::kSpectrumToken));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kParamSize) return 0;
  std::size_t capacity = data[0];
  std::size_t n = data[1];
  std::uint16_t value = static_cast<std::uint16_t>(data[2] | (data[3] << 8));
  std::size_t width = data[4] % kWidthLimit;
  char c = static_cast<char>(data[5]);

  std::string_view rest(reinterpret_cast<const char*>(data + kParamSize), size - kParamSize);
  std::size_t nul = rest.find('\0');
  std::string_view name = rest.substr(0, nul);
  std::string_view other = nul == std::string_view::npos ? std::string_view() : rest.substr(nul + 1);

  checkNormalize(name);
  checkDefaultExtension(name, other, capacity);
  checkSplit(name);
  checkDetect(name);
  checkFields(other, n);
  checkBoundedEdits(name, other, c, capacity, n);
  checkCase(rest);
  checkNumbers(value, width);
  checkKeywords(c);
  return 0;
}
