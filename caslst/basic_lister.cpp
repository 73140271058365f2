#include "caslst/basic_lister.h"

#include "caslst/char_map.h"
#include "common/basic_line.h"

#include <algorithm>

namespace zx::caslst {

namespace {

constexpr std::uint8_t kPound = 96;
constexpr std::size_t kLineNumberWidth = 4;

bool isPlain(std::uint8_t c) { return c >= 32 && c <= 126 && c != kPound; }

// A run of characters: the stretches every character set shows unchanged go
// out as they are, the others one by one through the character map.
bool writeCharacters(ListingState& state, std::string_view run) {
  while (!run.empty()) {
    std::size_t n = 0;
    while (n < run.size() && isPlain(static_cast<std::uint8_t>(run[n]))) ++n;
    if (n > 0 ? !state.writeText(run.substr(0, n)) : !writeSpectrumText(state, run.substr(0, 1))) return false;
    run.remove_prefix(std::max<std::size_t>(n, 1));
  }
  return true;
}

// False when a write failed: the listing stops.
bool listBasicLine(ListingState& state, BasicProgramReader& reader, std::uint16_t number) {
  if (!writeSpectrumText(state, numberToText(number, kLineNumberWidth))) return false;
  BasicItem item;
  while (reader.nextItem(item)) {
    switch (item.kind) {
      case BasicItemKind::characters:
        if (!writeCharacters(state, item.text)) return false;
        break;
      case BasicItemKind::keyword:
        if (!writeSpectrumText(state, item.text)) return false;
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

std::size_t plainRun(const ByteCursor& cursor, std::size_t limit) {
  limit = std::min(limit, cursor.left());
  std::size_t n = 0;
  while (n < limit && isPlain(cursor.byteAt(n))) ++n;
  return n;
}

bool writeSpectrumCode(ListingState& state, std::uint8_t c, char& last) {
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
