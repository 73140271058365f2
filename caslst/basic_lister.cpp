#include "caslst/basic_lister.h"

#include "caslst/char_map.h"
#include "common/keywords.h"

#include <algorithm>

namespace zx::caslst {

namespace {

constexpr std::uint8_t kPound = 96;

}  // namespace

std::size_t plainRun(const ByteCursor& cursor, std::size_t limit) {
  limit = std::min(limit, cursor.left());
  std::size_t n = 0;
  while (n < limit) {
    const std::uint8_t c = cursor.byteAt(n);
    if (c < 32 || c > 126 || c == kPound) break;
    ++n;
  }
  return n;
}

bool writeSpectrumCode(ListingState& state, std::uint8_t c, char& last) {
  std::string_view keyword = spectrumCodeText(c);
  char text[1 + kTextCapacity];
  std::size_t size = 0;
  if (takesLeadingBlank(c) && last != ' ') text[size++] = ' ';
  keyword.copy(text + size, keyword.size());
  size += keyword.size();
  if (!writeSpectrumText(state, std::string_view(text, size))) return false;
  last = size == 0 ? kNoBlankYet : text[size - 1];
  return true;
}

bool listBasicLine(ListingState& state, ByteCursor& cursor) {
  if (!cursor.has(2)) return false;
  const auto lineNumber = static_cast<std::uint16_t>((cursor.byteAt(0) << 8) | cursor.byteAt(1));  // high byte first
  cursor.consume(2);
  if (!cursor.has(2)) return false;
  std::size_t counter = cursor.wordAt(0);
  cursor.consume(2);
  if (!writeSpectrumText(state, numberToText(lineNumber, 4))) return false;

  char last = kNoBlankYet;
  // The line takes exactly its length in bytes: a number or a control pair
  // that would run past its end ends the line there.
  while (counter > 1) {
    if (!cursor.has(1)) return false;
    const std::uint8_t c = cursor.byteAt(0);
    if (c == kNumberMarker) {
      std::size_t skip = std::min(kNumberMarkerSize, counter);
      if (!cursor.consume(skip)) return false;
      counter -= skip;
    } else if (c >= kInkCode && c <= kInverseCode) {
      cursor.consume(1);
      --counter;
      if (!cursor.has(1)) return false;
      const std::uint8_t parameter = cursor.byteAt(0);
      const std::uint8_t limit = c <= kPaperCode ? 7 : 1;
      if (parameter <= limit) {
        cursor.consume(1);
        --counter;
      } else {
        writeSpectrumText(state, Text(1, static_cast<char>(c)));
      }
    } else if (c == kBackspaceCode || c == kCursorRightCode) {
      writeSpectrumText(state, Text(1, static_cast<char>(c)));
      cursor.consume(1);
      --counter;
    } else if (std::size_t run = plainRun(cursor, counter - 1); run > 0) {
      // Characters that are their own text and need no blank: written at once.
      if (!state.writeText(std::string_view(reinterpret_cast<const char*>(cursor.rest.data()), run))) return false;
      last = static_cast<char>(cursor.byteAt(run - 1));
      cursor.consume(run);
      counter -= run;
    } else {
      if (!writeSpectrumCode(state, c, last)) return false;
      cursor.consume(1);
      --counter;
    }
  }
  // The ENTER (none left when a pair took the line's last byte).
  if (!cursor.consume(counter)) return false;
  return state.writeLine();
}

void listBasicProgram(ListingState& state, std::span<const std::uint8_t> program) {
  ByteCursor cursor{program};
  while (cursor.left() > 0 && listBasicLine(state, cursor)) {
  }
}

}  // namespace zx::caslst
