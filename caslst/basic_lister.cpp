#include "caslst/basic_lister.h"

#include "caslst/char_map.h"
#include "common/basic_line.h"

#include <algorithm>
#include <array>

namespace zx::caslst {

namespace {

constexpr std::uint8_t kPound = 96;
constexpr std::size_t kLineNumberWidth = 4;

// The codes every character set shows unchanged.
constexpr std::array<bool, 256> kPlain = [] {
  std::array<bool, 256> plain{};
  for (unsigned c = 32; c <= 126; ++c) plain[c] = c != kPound;
  return plain;
}();

bool isPlain(std::uint8_t c) { return kPlain[c]; }

// Where the stretch of codes that are (or are not) plain ends.
std::size_t stretch(std::string_view run, bool plain) {
  std::size_t n = 0;
  while (n < run.size() && isPlain(static_cast<std::uint8_t>(run[n])) == plain) ++n;
  return n;
}

// A run of characters: the stretches every character set shows unchanged go
// out as they are, the others through the character map.
bool writeCharacters(ListingState& state, std::string_view run) {
  while (!run.empty()) {
    std::size_t n = stretch(run, true);
    if (n > 0) {
      if (!state.writeText(run.substr(0, n))) return false;
    } else {
      n = stretch(run, false);
      if (!writeSpectrumText(state, run.substr(0, n))) return false;
    }
    run.remove_prefix(n);
  }
  return true;
}

// False when a write failed: the listing stops.
bool listBasicLine(ListingState& state, BasicProgramReader& reader, std::uint16_t number) {
  if (!writeCharacters(state, numberToText(number, kLineNumberWidth))) return false;
  BasicItem item;
  while (reader.nextItem(item)) {
    switch (item.kind) {
      case BasicItemKind::characters:
      case BasicItemKind::keyword:
        if (!writeCharacters(state, item.text)) return false;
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
