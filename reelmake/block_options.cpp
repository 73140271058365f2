// SPDX-License-Identifier: GPL-3.0-or-later
#include "reelmake/block_options.h"

#include "frame/command_line.h"

namespace zx::reelmake {

namespace {

constexpr std::string_view kProgramOption = "/P";
constexpr std::string_view kCutPrefix = "/P:";
// Whole words compared, so the blanks inside them stay.
constexpr OptionTextRules kOptionText{.separator = '|'};

int digitValue(char c, int base) {
  int v = -1;
  if (c >= '0' && c <= '9') v = c - '0';
  else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
  else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
  return v < base ? v : -1;
}

}  // namespace

std::optional<std::int32_t> parseInteger(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  if (!text.empty() && text[0] == '$') {
    base = 16;
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  const std::int64_t limit = negative ? std::int64_t{1} << 31 : (std::int64_t{1} << 31) - 1;
  std::int64_t magnitude = 0;
  for (char c : text) {
    int digit = digitValue(c, base);
    if (digit < 0) return std::nullopt;
    magnitude = magnitude * base + digit;
    if (magnitude > limit) return std::nullopt;
  }
  return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

std::optional<BlockOptions> parseBlockOptions(const std::vector<std::string>& words) {
  const Text text = joinOptionWords(words, kOptionText);
  BlockOptions options;
  const std::size_t fields = fieldCount(text);
  for (std::size_t n = 1; n <= fields; ++n) {
    Text field = nthField(text, n);
    if (field == kProgramOption) {
      options.program = true;
    } else if (field.starts_with(kCutPrefix)) {
      options.program = true;
      deleteLeading(field, kCutPrefix.size());
      std::optional<std::int32_t> number = parseInteger(field);
      if (!number) return std::nullopt;
      options.cutLength = static_cast<std::uint16_t>(static_cast<std::uint32_t>(*number) & 0xFFFF);
    }
  }
  return options;
}

}  // namespace zx::reelmake
