#include "caslst/variables_lister.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "caslst/basic_lister.h"
#include "caslst/char_map.h"
#include "caslst/number_text.h"

namespace zx::caslst {

namespace {

// The top three bits of a variable's first byte.
enum Kind : std::uint8_t {
  kString = 2,
  kNumber = 3,
  kNumberArray = 4,
  kLongName = 5,
  kCharArray = 6,
  kForNext = 7,
};
constexpr std::uint8_t kLetterMask = 0x1F;
constexpr std::uint8_t kLastLetter = 26;
constexpr char kLowerCaseBase = 96;
constexpr std::uint8_t kLastNameChar = 0x80;  // bit 7 marks a long name's last character

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool dataError(ListingState& state) { return state.fail(kVariableDataError); }

// Lowers an array's remaining total the way the data is stepped over.
bool takeFromTotal(std::size_t& total, std::size_t n) {
  if (total < n) return false;
  total -= n;
  return true;
}

// Elements of an array written for one question about the writer's room.
constexpr std::size_t kBatch = 16;
// A number's text and its separator.
constexpr std::size_t kNumberRoom = kLongestNumberText + 1;
constexpr std::string_view kCharacterSeparator = "\",\"";
// A character's widest form and the separator behind it.
constexpr std::size_t kCharacterRoom = CharTable::kWidest + kCharacterSeparator.size();

// Lists an array's elements of size bytes each. Those that both the data and
// the total hold are read in place (their bounds checked once, here) and
// written a batch at a time straight into the writer's buffer:
// quick(out, bytes, count, done) writes up to count with their separators,
// the last one's as for an element inside the array, and answers the end;
// done tells how many, less than count where it leaves one to
// one(lastElement). finish(end) gives the array's last element its own
// separator. Near the buffer's end and past what the data and the total
// hold, one() takes the elements one at a time: writeText decides where the
// buffer is handed on, and the element's checks refuse what is missing.
template <typename Quick, typename Finish, typename One>
bool listElements(ListingState& state, ByteCursor& cursor, std::size_t& total, std::size_t elements,
                  std::size_t size, std::size_t room, Quick quick, Finish finish, One one) {
  const std::size_t held = std::min(elements, std::min(cursor.left(), total) / size);
  for (std::size_t e = 0; e < elements;) {
    // As many as surely fit, so that only the last few before the buffer's
    // end go one at a time.
    const ListingWriter::Room space = state.out.room();
    const auto fitting = static_cast<std::size_t>(space.end - space.start) / room;
    const std::size_t batch = e < held ? std::min({kBatch, held - e, fitting}) : 0;
    if (batch > 0) {
      char* const out = space.start;
      std::size_t done = 0;
      char* end = quick(out, cursor.rest.data(), batch, done);
      if (e + done == elements) end = finish(end);
      state.out.commit(end);
      cursor.consume(done * size);
      total -= done * size;
      e += done;
      if (done == batch) continue;
    }
    if (!one(e + 1 == elements)) return false;
    ++e;
  }
  return true;
}

bool listNumberElements(ListingState& state, ByteCursor& cursor, std::size_t& total, std::size_t elements) {
  // A bad integer form is left to one(), which refuses it.
  const auto quick = [](char* out, const std::uint8_t* bytes, std::size_t count, std::size_t& done) {
    return writeNumberList(out, bytes, count, done);
  };
  const auto finish = [](char* end) {
    end[-1] = ' ';
    return end;
  };
  const auto one = [&](bool lastElement) {
    if (!writeSpectrumNumber(state, cursor)) return false;
    if (!takeFromTotal(total, kNumberSize)) return dataError(state);
    return state.writeText(lastElement ? " " : ",");
  };
  return listElements(state, cursor, total, elements, kNumberSize, kNumberRoom, quick, finish, one);
}

bool listCharacterElements(ListingState& state, ByteCursor& cursor, std::size_t& total, std::size_t elements) {
  char last = kNoBlankYet;
  const CharTable& chars = state.chars;
  const auto quick = [&](char* out, const std::uint8_t* bytes, std::size_t count, std::size_t& done) {
    for (done = 0; done < count; ++done) {
      const std::uint8_t c = bytes[done];
      if (c >= kFirstToken) break;  // a keyword, spaced by one()
      out = mapChar(chars, c, out);
      std::memcpy(out, kCharacterSeparator.data(), kCharacterSeparator.size());
      out += kCharacterSeparator.size();
      last = static_cast<char>(c);
    }
    return out;
  };
  const auto finish = [](char* end) { return end - 2; };  // the closing quote only
  const auto one = [&](bool lastElement) {
    if (!cursor.has(1)) return dataError(state);
    std::uint8_t c = cursor.byteAt(0);
    cursor.consume(1);
    if (!writeSpectrumCode(state, c, last)) return false;
    if (!takeFromTotal(total, 1)) return dataError(state);
    return state.writeText(lastElement ? "\"" : kCharacterSeparator);
  };
  return listElements(state, cursor, total, elements, 1, kCharacterRoom, quick, finish, one);
}

bool listString(ListingState& state, ByteCursor& cursor) {
  if (!cursor.has(2)) return dataError(state);
  std::size_t length = cursor.wordAt(0);
  cursor.consume(2);
  char last = kNoBlankYet;
  for (std::size_t i = 0; i < length; ++i) {
    if (std::size_t run = characterRun(cursor, length - i); run > 0) {
      if (!writeSpectrumText(state, std::string_view(reinterpret_cast<const char*>(cursor.rest.data()), run)))
        return false;
      last = static_cast<char>(cursor.byteAt(run - 1));
      cursor.consume(run);
      i += run - 1;
      continue;
    }
    if (!cursor.has(1)) return dataError(state);
    std::uint8_t c = cursor.byteAt(0);
    cursor.consume(1);
    if (!writeSpectrumCode(state, c, last)) return false;
  }
  return state.writeLine("\"");
}

bool listNumber(ListingState& state, ByteCursor& cursor) {
  return writeSpectrumNumber(state, cursor) && state.writeLine();
}

bool listLongName(ListingState& state, ByteCursor& cursor) {
  // Letters and digits follow the first letter (LET a1=5 keeps the name a1).
  for (;;) {
    if (!cursor.has(1)) return dataError(state);
    std::uint8_t byte = cursor.byteAt(0);
    cursor.consume(1);
    char c = static_cast<char>(byte & 0x7F);
    if (!isLetter(c) && !isDigit(c)) return dataError(state);
    if (!state.writeText(std::string_view(&c, 1))) return false;
    if (byte & kLastNameChar) break;
  }
  return state.writeText("=") && listNumber(state, cursor);
}

bool listArray(ListingState& state, ByteCursor& cursor, bool characters) {
  if (!cursor.has(3)) return dataError(state);
  std::size_t total = cursor.wordAt(0);
  std::size_t dimensions = cursor.byteAt(2);
  cursor.consume(3);
  if (!takeFromTotal(total, 1)) return dataError(state);
  std::uint16_t elements = 1;  // 16-bit, as the Spectrum multiplies
  Text list;
  for (std::size_t d = 0; d < dimensions; ++d) {
    if (!cursor.has(2)) return dataError(state);
    std::uint16_t size = cursor.wordAt(0);
    elements = static_cast<std::uint16_t>(static_cast<unsigned>(elements) * size);
    list = numberToText(size, 1);
    list += d + 1 < dimensions ? "," : ")";
    if (!state.writeText(list)) return false;
    cursor.consume(2);
    if (!takeFromTotal(total, 2)) return dataError(state);
  }
  if (!state.writeText(characters ? "=\"" : "=")) return false;
  if (!(characters ? listCharacterElements : listNumberElements)(state, cursor, total, elements)) return false;
  if (!state.writeLine()) return false;
  if (total != 0) return dataError(state);
  return true;
}

bool listForNext(ListingState& state, ByteCursor& cursor) {
  if (!writeSpectrumNumber(state, cursor) || !state.writeText(" (TO ") ||
      !writeSpectrumNumber(state, cursor) || !state.writeText(" STEP ") ||
      !writeSpectrumNumber(state, cursor) || !state.writeText(" IN LINE "))
    return false;
  if (!cursor.has(3)) return dataError(state);
  Text place = numberToText(cursor.wordAt(0), 1);
  place += ":";
  place += numberToText(cursor.byteAt(2), 1);
  if (!state.writeText(place)) return false;
  cursor.consume(3);
  return state.writeLine(")");
}

}  // namespace

bool listVariable(ListingState& state, ByteCursor& cursor) {
  if (!cursor.has(1)) return dataError(state);
  const std::uint8_t first = cursor.byteAt(0);
  const std::uint8_t kind = first >> 5;
  const std::uint8_t letterBits = first & kLetterMask;
  if (kind < kString || letterBits < 1 || letterBits > kLastLetter) return dataError(state);
  const char letter = static_cast<char>(kLowerCaseBase + letterBits);

  Text opening = kind == kNumberArray || kind == kCharArray ? "ARY " : "VAR ";
  opening += letter;
  switch (kind) {
    case kString: opening += "$=\""; break;
    case kNumber:
    case kForNext: opening += "="; break;
    case kNumberArray: opening += "("; break;
    case kCharArray: opening += "$("; break;
    default: break;
  }
  if (!state.writeText(opening)) return false;
  cursor.consume(1);

  switch (kind) {
    case kString: return listString(state, cursor);
    case kNumber: return listNumber(state, cursor);
    case kNumberArray: return listArray(state, cursor, false);
    case kLongName: return listLongName(state, cursor);
    case kCharArray: return listArray(state, cursor, true);
    default: return listForNext(state, cursor);
  }
}

void listVariables(ListingState& state, std::span<const std::uint8_t> area) {
  if (area.empty()) return;
  ByteCursor cursor{area};
  while (cursor.left() > 0 && listVariable(state, cursor)) {
  }
  state.out.writeLine();
}

}  // namespace zx::caslst
