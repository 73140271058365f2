// SPDX-License-Identifier: GPL-3.0-or-later
#include "caslst/char_map.h"

#include <algorithm>
#include <cstring>

#include "common/console.h"
#include "spectrum/keywords.h"

namespace zx::caslst {

namespace {

constexpr std::uint8_t kUdgLetterOffset = kFirstUdgCode - 'A';

// Code page 437.
constexpr char kInvertedQuestion = static_cast<char>(168);
constexpr char kPoundSign = static_cast<char>(156);
constexpr char kCentSign = static_cast<char>(155);
constexpr char kLightShade = static_cast<char>(176);
constexpr char kBulletOperator = static_cast<char>(249);
constexpr char kUpperHalf = static_cast<char>(223);
constexpr char kLowerHalf = static_cast<char>(220);
constexpr char kFullBlock = static_cast<char>(219);
constexpr char kRightHalf = static_cast<char>(222);
constexpr char kLeftHalf = static_cast<char>(221);
constexpr char kDarkShade = static_cast<char>(178);

// Windows-1252.
constexpr char kWinInvertedQuestion = static_cast<char>(191);
constexpr char kWinPound = static_cast<char>(163);
constexpr char kWinCopyright = static_cast<char>(169);
constexpr char kWinDoubleDagger = static_cast<char>(135);
constexpr char kWinDagger = static_cast<char>(134);

// UTF-8.
constexpr char16_t kUnicodeInvertedQuestion = 0x00BF;
constexpr char16_t kUnicodePound = 0x00A3;
constexpr char16_t kUnicodeCopyright = 0x00A9;
constexpr char16_t kCircledCapitalA = 0x24B6;  // the UDGs A to U: U+24B6 to U+24CA
// The block graphics by their quadrant bits (bit 0 top right, bit 1 top left,
// bit 2 bottom right, bit 3 bottom left).
constexpr char16_t kQuadrants[16] = {
    0x0020, 0x259D, 0x2598, 0x2580, 0x2597, 0x2590, 0x259A, 0x259C,
    0x2596, 0x259E, 0x258C, 0x259B, 0x2584, 0x259F, 0x2599, 0x2588,
};

char16_t unicodeOf(std::uint8_t c) {
  if (c < kFirstPrintableCode) return kUnicodeInvertedQuestion;
  if (c == kPoundCode) return kUnicodePound;
  if (c == kCopyrightCode) return kUnicodeCopyright;
  if (c >= kFirstGraphicCode && c < kFirstUdgCode) return kQuadrants[c - kFirstGraphicCode];
  if (c >= kFirstUdgCode && c <= kLastUdgCode) return static_cast<char16_t>(kCircledCapitalA + (c - kFirstUdgCode));
  return cp437CodePoint(c);
}

char singleGraphic(std::uint8_t c) {
  switch (c) {
    case 128: return kBulletOperator;
    case 131: return kUpperHalf;
    case 133: return kRightHalf;
    case 138: return kLeftHalf;
    case 140: return kLowerHalf;
    case 143: return kFullBlock;
    default: return kDarkShade;
  }
}

// One column of a block graphic: its top and bottom quadrant.
char columnChar(bool top, bool bottom) {
  if (top && bottom) return kFullBlock;
  if (top) return kUpperHalf;
  if (bottom) return kLowerHalf;
  return kBulletOperator;
}

void appendWindowsChar(std::string& out, std::uint8_t c) {
  if (c < kFirstPrintableCode) out.push_back(kWinInvertedQuestion);
  else if (c == kPoundCode) out.push_back(kWinPound);
  else if (c == kCopyrightCode) out.push_back(kWinCopyright);
  else if (c >= kFirstGraphicCode && c < kFirstUdgCode) out.push_back(kWinDoubleDagger);
  else if (c >= kFirstUdgCode && c <= kLastUdgCode) out.push_back(kWinDagger);
  else out.push_back(static_cast<char>(c));
}

}  // namespace

std::string graphicPair(std::uint8_t c) {
  unsigned quadrants = static_cast<unsigned>(c - kFirstGraphicCode) & 0xF;
  // bit 0 top right, bit 1 top left, bit 2 bottom right, bit 3 bottom left
  std::string pair;
  pair.push_back(columnChar(quadrants & 2, quadrants & 8));
  pair.push_back(columnChar(quadrants & 1, quadrants & 4));
  return pair;
}

void appendSpectrumUtf8(std::string& out, std::uint8_t c) {
  appendUtf8(out, unicodeOf(c));
}

void appendSpecialChar(std::string& out, std::uint8_t c, const ListerOptions& options) {
  if (options.windows) {
    appendWindowsChar(out, c);
  } else if (options.utf8) {
    appendSpectrumUtf8(out, c);
  } else if (c < kFirstPrintableCode) {
    out.push_back(kInvertedQuestion);
  } else if (c == kPoundCode) {
    out.push_back(kPoundSign);
  } else if (c == kCopyrightCode) {
    out.push_back(kCentSign);
  } else if (c >= kFirstGraphicCode && c < kFirstUdgCode) {
    if (options.graphics) out.append(graphicPair(c));
    else out.push_back(singleGraphic(c));
  } else if (c >= kFirstUdgCode && c <= kLastUdgCode) {
    if (options.graphics) {
      out.push_back(kBulletOperator);
      out.push_back(static_cast<char>(c - kUdgLetterOffset));
    } else {
      out.push_back(kLightShade);
    }
  } else {
    out.push_back(static_cast<char>(c));
  }
}

void appendSpectrumText(std::string& out, std::span<const std::uint8_t> bytes, char& last,
                        const ListerOptions& options) {
  for (const std::uint8_t c : bytes) {
    const std::string_view keyword = tokenText(c, options.keywords);
    if (keyword.empty()) {
      appendSpectrumChar(out, c, options);
      last = static_cast<char>(c);
      continue;
    }
    if (blankBeforeToken(c, last)) out.push_back(' ');
    out.append(keyword);  // ASCII, the same in every character set
    last = keyword.back();
  }
}

bool writeSpectrumText(ListingState& state, std::string_view text) {
  std::string mapped;
  for (const char c : text) appendSpectrumChar(mapped, static_cast<std::uint8_t>(c), state.options);
  return state.writeText(mapped);
}

}  // namespace zx::caslst
