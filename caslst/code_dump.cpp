// SPDX-License-Identifier: GPL-3.0-or-later
#include "caslst/code_dump.h"

#include <algorithm>
#include <charconv>
#include <iterator>

#include "common/text.h"

namespace zx::caslst {

namespace {

constexpr std::size_t kBytesPerLine = 16;
constexpr std::size_t kHalfLine = 8;  // an extra blank after the eighth slot and character
constexpr std::size_t kOffsetWidth = 6;
// A disk's file may pass 64K: its offsets take the digits they need.
constexpr std::size_t kMaxOffsetDigits = 20;
constexpr std::size_t kLineCapacity = kMaxOffsetDigits + 70;
constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr std::uint8_t kFirstPrintable = 32;
constexpr std::uint8_t kLastPrintable = 126;

}  // namespace

namespace {

// Formats into line (kLineCapacity bytes); returns the length.
std::size_t formatDumpLine(char* line, std::span<const std::uint8_t> bytes, std::size_t offset) {
  const std::size_t k = std::min(bytes.size(), kBytesPerLine);
  // Filled with blanks first: empty slots and separators need no writing.
  std::fill(line, line + kLineCapacity, ' ');
  // Right-aligned in kOffsetWidth columns, or as wide as its digits.
  char digits[kMaxOffsetDigits];
  char* end = std::to_chars(digits, digits + kMaxOffsetDigits, offset).ptr;
  const auto count = static_cast<std::size_t>(end - digits);
  std::size_t at = std::max(count, kOffsetWidth);
  std::copy(digits, end, line + at - count);
  line[at++] = ':';
  ++at;
  for (std::size_t slot = 0; slot < k; ++slot) {
    std::size_t column = at + slot * 3 + (slot >= kHalfLine ? 1 : 0);
    line[column] = kHexDigits[bytes[slot] >> 4];
    line[column + 1] = kHexDigits[bytes[slot] & 0xF];
  }
  at += kBytesPerLine * 3 + 1 + 2;  // the slots, the extra blank, the two blanks
  for (std::size_t i = 0; i < k; ++i) {
    const std::uint8_t b = bytes[i];
    line[at++] = b >= kFirstPrintable && b <= kLastPrintable ? static_cast<char>(b) : '.';
    if (i + 1 == kHalfLine) ++at;
  }
  return at;
}

}  // namespace

Text dumpLineText(std::span<const std::uint8_t> bytes, std::uint16_t offset) {
  char line[kLineCapacity];
  return Text(line, formatDumpLine(line, bytes, offset));
}

void dumpCode(ListingState& state, std::span<const std::uint8_t> body) {
  if (body.empty()) return;
  std::size_t offset = 0;
  while (!body.empty()) {
    const std::size_t k = std::min(body.size(), kBytesPerLine);
    char line[kLineCapacity];
    if (!state.writeLine(std::string_view(line, formatDumpLine(line, body.first(k), offset)))) return;
    offset += k;
    body = body.subspan(k);
  }
  state.writeLine();  // a refused write sets its message like every other
}

}  // namespace zx::caslst
