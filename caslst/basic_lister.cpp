#include "caslst/basic_lister.h"

#include "caslst/char_map.h"
#include "caslst/number_text.h"
#include "common/basic_line.h"
#include "common/keywords.h"

#include <algorithm>
#include <array>

namespace zx::caslst {

namespace {

constexpr std::size_t kLineNumberWidth = 4;

// False when a write failed: the listing stops.
bool listBasicLine(ListingState& state, BasicProgramReader& reader, std::uint16_t number) {
  char digits[kLineNumberWidth + 1];
  if (!state.writeText(std::string_view(digits, writeDecimal(digits, number, kLineNumberWidth)))) return false;
  BasicItem item;
  while (reader.nextItem(item)) {
    switch (item.kind) {
      case BasicItemKind::characters:
        if (!writeSpectrumText(state, item.text)) return false;
        break;
      case BasicItemKind::keyword:
        // Keywords are ASCII that every character set shows unchanged.
        if (!state.writeText(item.text)) return false;
        break;
      case BasicItemKind::control: {
        // A control that cannot be written does not end the line; its message stands.
        const char c = static_cast<char>(item.code);
        writeSpectrumText(state, std::string_view(&c, 1));
        break;
      }
      case BasicItemKind::colour:
        break;  // a well-formed pair leaves no trace
    }
  }
  // A line the area's end cuts is ended here too, so the next line stands apart.
  return state.writeLine();
}

}  // namespace

std::size_t characterRun(const ByteCursor& cursor, std::size_t limit) {
  limit = std::min(limit, cursor.left());
  std::size_t n = 0;
  while (n < limit && cursor.byteAt(n) < kFirstToken) ++n;
  return n;
}

bool writeKeywordCode(ListingState& state, std::uint8_t c, char& last) {
  const std::string_view text = spacedCodeText(c, last);
  if (!writeSpectrumText(state, text)) return false;
  last = text.empty() ? kNoBlankYet : text.back();
  return true;
}

void listBasicProgram(ListingState& state, std::span<const std::uint8_t> program) {
  BasicProgramReader reader(program, BasicLineRules{});
  std::uint16_t number = 0;
  while (reader.nextLine(number) && listBasicLine(state, reader, number)) {
  }
}

}  // namespace zx::caslst
