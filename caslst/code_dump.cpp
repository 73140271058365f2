#include "caslst/code_dump.h"

#include <algorithm>

namespace zx::caslst {

namespace {

constexpr std::size_t kBytesPerLine = 16;
constexpr std::size_t kHalfLine = 8;  // an extra blank after the eighth slot and character
constexpr std::size_t kLineCapacity = 80;
constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr std::uint8_t kFirstPrintable = 32;
constexpr std::uint8_t kLastPrintable = 126;

bool appendFill(Text& text, std::size_t maximum) { return appendChar(text, ' ', maximum); }

bool appendFills(Text& text, std::size_t maximum, std::size_t n) {
  bool all = true;
  for (std::size_t i = 0; i < n; ++i) all = appendFill(text, maximum) && all;
  return all;
}

}  // namespace

Text dumpLineText(std::span<const std::uint8_t> bytes, std::uint16_t offset) {
  const std::size_t k = std::min(bytes.size(), kBytesPerLine);
  Text line = numberToText(offset, 6);
  line.reserve(kLineCapacity);
  line += ": ";
  for (std::size_t slot = 0; slot < kBytesPerLine; ++slot) {
    if (slot < k) {
      appendChar(line, kHexDigits[bytes[slot] >> 4], kLineCapacity);
      appendChar(line, kHexDigits[bytes[slot] & 0xF], kLineCapacity);
      appendFill(line, kLineCapacity);
    } else {
      appendFills(line, kLineCapacity, 3);
    }
    if (slot + 1 == kHalfLine) appendFill(line, kLineCapacity);
  }
  appendFills(line, kLineCapacity, 2);
  for (std::size_t i = 0; i < k; ++i) {
    const std::uint8_t b = bytes[i];
    appendChar(line, b >= kFirstPrintable && b <= kLastPrintable ? static_cast<char>(b) : '.', kLineCapacity);
    if (i + 1 == kHalfLine) appendFill(line, kLineCapacity);
  }
  return line;
}

void dumpCode(ListingState& state, std::span<const std::uint8_t> body) {
  if (body.empty()) return;
  std::uint16_t offset = 0;
  while (!body.empty()) {
    const std::size_t k = std::min(body.size(), kBytesPerLine);
    if (!state.writeLine(dumpLineText(body.first(k), offset))) return;
    offset = static_cast<std::uint16_t>(offset + k);
    body = body.subspan(k);
  }
  state.out.writeLine();
}

}  // namespace zx::caslst
