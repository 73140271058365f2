// SPDX-License-Identifier: GPL-3.0-or-later
#include "spectrum/keywords.h"

namespace zx {

namespace {

constexpr std::string_view kSpectrumKeyword = "SPECTRUM ";  // 163 on the 128K
constexpr std::string_view kPlayKeyword = "PLAY ";          // 164 on the 128K

}  // namespace

std::string_view tokenText(std::uint8_t code, KeywordSet set) {
  if (code >= kFirstToken) return kKeywords48[code - kFirstToken];
  if (!isToken(code, set)) return {};
  return code == kSpectrumToken ? kSpectrumKeyword : kPlayKeyword;
}

}  // namespace zx
