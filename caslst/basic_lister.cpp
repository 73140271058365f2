#include "caslst/basic_lister.h"

#include "caslst/char_map.h"
#include "common/basic_line.h"
#include "common/keywords.h"

#include <algorithm>
#include <cstring>

namespace zx::caslst {

namespace {

constexpr std::size_t kLineNumberWidth = 4;
constexpr std::size_t kLongestLineNumber = 5;  // 65535; a program stops at 16383
constexpr std::uint16_t kFirstWideNumber = 10000;

// Right-aligned in kLineNumberWidth columns, wider when it needs it: four
// digits at fixed places, the leading zeros then blanked (the last digit
// always shows), a fifth in front from kFirstWideNumber on. Returns the end.
char* writeLineNumber(char* out, std::uint16_t number) {
  unsigned low = number;
  if (number >= kFirstWideNumber) {
    *out++ = static_cast<char>('0' + low / 10000);
    low %= 10000;
  }
  const unsigned high = low / 100;
  low %= 100;
  out[0] = static_cast<char>(number < 1000 ? ' ' : '0' + high / 10);
  out[1] = static_cast<char>(number < 100 ? ' ' : '0' + high % 10);
  out[2] = static_cast<char>(number < 10 ? ' ' : '0' + low / 10);
  out[3] = static_cast<char>('0' + low % 10);
  return out + kLineNumberWidth;
}

// The most bytes a line's item writes for each byte it takes: a mapped
// character, or a keyword with its blank.
constexpr std::size_t kWidestPerByte = std::max(CharTable::kWidest, kLongestSpacedKeyword);

// Room for a line whatever it holds: the number, each byte at its widest, the
// fixed-size copy behind the last and the ENTER.
constexpr std::size_t lineRoom(std::size_t bytes) {
  return kLongestLineNumber + bytes * kWidestPerByte + kKeywordCopySize + 1;
}

// One line's items for BasicProgramReader::readItems. Each goes straight into
// the writer's buffer while the room it may take is left there; one that does
// not fit takes the path of the exact size, which hands the buffer on where
// it did item by item. With kRoomForLine the room holds lineRoom of the
// line's bytes, so every item fits and none asks. The room is the program's:
// what is written in place is handed back before any other write and at the
// program's end, not after every line.
template <bool kRoomForLine>
class LineWriter {
 public:
  LineWriter(ListingState& state, ListingWriter::Room& room) : state_(state), room_(room) {}

  bool number(std::uint16_t number) {
    if (fits(kLongestLineNumber)) {
      room_.start = writeLineNumber(room_.start, number);
      return true;
    }
    char digits[kLongestLineNumber];
    return exactly([&] { return state_.writeText(std::string_view(digits, writeLineNumber(digits, number))); });
  }
  bool characters(CharacterRun& run) {
    if (fits(mappedRoom(run.longest()))) {
      const CharTable& chars = state_.chars;
      char* out = room_.start;
      run.forEach([&](std::uint8_t c) { out = mapChar(chars, c, out); });
      room_.start = out;
      return true;
    }
    return exactly([&] { return writeSpectrumText(state_, run.text()); });
  }
  bool keyword(std::uint8_t, std::string_view text) {
    // Keywords are ASCII that every character set shows unchanged.
    if (fits(kKeywordCopySize)) {
      std::memcpy(room_.start, text.data(), kKeywordCopySize);
      room_.start += text.size();
      return true;
    }
    return exactly([&] { return state_.writeText(text); });
  }
  bool colour(std::uint8_t, std::uint8_t) { return true; }  // a well-formed pair leaves no trace
  bool control(std::uint8_t code) {
    // A control that cannot be written does not end the line; its message stands.
    if (fits(mappedRoom(1))) {
      room_.start = mapChar(state_.chars, code, room_.start);
    } else {
      const char c = static_cast<char>(code);
      exactly([&] { return writeSpectrumText(state_, std::string_view(&c, 1)); });
    }
    return true;
  }
  // A line the area's end cuts is ended here too, so the next line stands apart.
  bool end() {
    if (fits(1)) {
      *room_.start++ = '\n';
      return true;
    }
    return exactly([&] { return state_.writeLine(); });
  }

 private:
  bool fits(std::size_t size) const {
    return kRoomForLine || size <= static_cast<std::size_t>(room_.end - room_.start);
  }
  // Hands the bytes written in place back before write, and takes the room
  // that is left after it.
  template <class Write>
  bool exactly(Write write) {
    state_.out.commit(room_.start);
    const bool written = write();
    room_ = state_.out.room();
    return written;
  }

  ListingState& state_;
  ListingWriter::Room& room_;
};

template <class Line>
bool listLine(Line&& line, BasicProgramReader& reader, std::uint16_t number) {
  return line.number(number) && reader.readItems(line) && line.end();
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
  ListingWriter::Room room = state.out.room();
  while (reader.nextLine(number)) {
    const bool roomForLine = lineRoom(reader.lineBytesLeft()) <= static_cast<std::size_t>(room.end - room.start);
    // False when a write failed: the listing stops.
    if (!(roomForLine ? listLine(LineWriter<true>(state, room), reader, number)
                      : listLine(LineWriter<false>(state, room), reader, number)))
      break;
  }
  state.out.commit(room.start);
}

}  // namespace zx::caslst
