// SPDX-License-Identifier: GPL-3.0-or-later
#include "caslst/basic_lister.h"

#include <charconv>

#include "caslst/char_map.h"
#include "spectrum/basic_program.h"

namespace zx::caslst {

namespace {

constexpr std::size_t kLineNumberWidth = 4;  // right-aligned, wider from 10000 on

void appendLineNumber(std::string& text, std::uint16_t number) {
  char digits[5];
  const char* const end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  const auto count = static_cast<std::size_t>(end - digits);
  if (count < kLineNumberWidth) text.append(kLineNumberWidth - count, ' ');
  text.append(digits, count);
}

void writeLineText(std::string& text, const BasicLine& line, const ListerOptions& options) {
  text.clear();
  appendLineNumber(text, line.number);
  appendLineText(text, line, options);
  // A line the area's end cuts is ended too, so the next output stands apart.
  text.push_back('\n');
}

}  // namespace

void appendLineText(std::string& text, const BasicLine& line, const ListerOptions& options) {
  for (const BasicItem& item : line.items) {
    switch (item.kind) {
      case BasicItemKind::characters:
        for (const std::uint8_t c : item.bytes) appendSpectrumChar(text, c, options);
        break;
      case BasicItemKind::keyword:
        if (item.blankBefore) text.push_back(' ');
        text.append(tokenText(item.code, options.keywords));  // ASCII, the same in every character set
        break;
      case BasicItemKind::control: appendSpectrumChar(text, item.code, options); break;
      case BasicItemKind::colour:  // a well-formed pair leaves no trace
      case BasicItemKind::number:  // its digits show in the text
        break;
    }
  }
}

void listBasicProgram(ListingState& state, std::span<const std::uint8_t> program) {
  // One line and one text for all lines: a listing takes no more memory for a longer program.
  BasicLineRules rules;
  rules.keywords = state.options.keywords;
  BasicLineDecoder decoder(program, rules);
  BasicLine line;
  std::string text;
  while (decoder.next(line)) {
    writeLineText(text, line, state.options);
    if (!state.writeText(text)) return;
  }
}

}  // namespace zx::caslst
