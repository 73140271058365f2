// A BASIC program read line by line: what each line holds, with the hidden
// number forms skipped. CASLST writes the items as text, BASVIEW draws them.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "common/keywords.h"

namespace zx {

// The Spectrum ends a program at the first line whose number's high byte is
// 64 or more; loaders keep bytes behind such a line.
constexpr std::uint16_t kLastLineNumber = 16383;

// Where a line ends when its codes and its length disagree.
enum class LineEnd : std::uint8_t {
  // Exactly at its length: a hidden number cut by the length ends there.
  atLength,
  // A hidden number always takes its six bytes, and after the text one more
  // byte (the ENTER) is stepped over, however much of the length is left.
  byteAfterText,
};

struct BasicLineRules {
  // INK to INVERSE take a parameter: a pair in range is a colour item, one
  // out of range shows the code and leaves the parameter as the next byte.
  // Off, each code shows as itself and its parameter is an ordinary byte.
  bool colourParameters = true;
  LineEnd lineEnd = LineEnd::atLength;
};

enum class BasicItemKind : std::uint8_t {
  characters,  // bytes that stand for themselves: text is the run
  keyword,     // a token: text is its keyword, a blank in front where it needs one
  colour,      // INK to INVERSE with its parameter in range: code, parameter
  control,     // a code shown by itself, outside the text: cursor left or
               // right, or a colour code whose parameter was not taken
};

struct BasicItem {
  BasicItemKind kind = BasicItemKind::characters;
  std::uint8_t code = 0;
  std::uint8_t parameter = 0;
  std::string_view text;  // characters and keywords only; valid as long as the area
};

// A colour code's parameter: INK and PAPER take a colour, FLASH, BRIGHT and
// INVERSE a switch.
constexpr std::uint8_t kLargestColour = 7;
constexpr std::uint8_t kLargestSwitch = 1;

constexpr bool isColourCode(std::uint8_t code) { return code >= kInkCode && code <= kInverseCode; }
constexpr bool colourParameterInRange(std::uint8_t code, std::uint8_t parameter) {
  return parameter <= (code <= kPaperCode ? kLargestColour : kLargestSwitch);
}

// Codes written without the blank in front, whatever comes before them: one
// look a keyword instead of takesLeadingBlank's three comparisons.
inline constexpr std::array<bool, 256> kNeverBlankFirst = [] {
  std::array<bool, 256> never{};
  for (unsigned c = 0; c < never.size(); ++c) never[c] = !takesLeadingBlank(static_cast<std::uint8_t>(c));
  return never;
}();

// The keyword of a token, or the code itself, as a listing writes it after
// the character last: statements, clauses, OR and AND are set off by a
// blank unless last is one; functions and comparisons are not. Part of
// blankAndKeywordText's text, so kKeywordCopySize bytes from its start can be read.
inline std::string_view spacedCodeText(std::uint8_t code, char last) {
  const std::string_view text = blankAndKeywordText(code);
  const std::size_t skip = kNeverBlankFirst[code] || last == ' ';
  return {text.data() + skip, text.size() - skip};
}

// Bytes that stand for themselves in a line's text, so a run of them is one item.
inline constexpr std::array<bool, 256> kOrdinaryLineCodes = [] {
  std::array<bool, 256> ordinary{};
  for (unsigned c = 0; c < kFirstToken; ++c) ordinary[c] = true;
  ordinary[kBackspaceCode] = ordinary[kCursorRightCode] = ordinary[kNumberMarker] = false;
  for (unsigned c = kInkCode; c <= kInverseCode; ++c) ordinary[c] = false;
  return ordinary;
}();

// Bytes that stand for themselves, up to the next code of its own, the line's
// last byte or the area's end: a run's end is found while its bytes are used,
// in one pass.
class CharacterRun {
 public:
  CharacterRun(const std::uint8_t* start, const std::uint8_t* limit) : start_(start), limit_(limit) {}

  // The most bytes the run can hold.
  std::size_t longest() const { return static_cast<std::size_t>(limit_ - start_); }
  // Calls use(c) for every byte of the run, in order; once a run.
  template <class Use>
  void forEach(Use use) {
    // Never empty. Each byte is loaded once, for the test and for use.
    const std::uint8_t* at = start_;
    for (std::uint8_t c = *at;;) {
      use(c);
      if (++at == limit_) break;
      c = *at;
      if (!kOrdinaryLineCodes[c]) break;
    }
    end_ = at;
  }
  // The whole run, for those who want it as a text; in place of forEach.
  std::string_view text() {
    forEach([](std::uint8_t) {});
    return {reinterpret_cast<const char*>(start_), static_cast<std::size_t>(end_ - start_)};
  }

 private:
  friend class BasicProgramReader;
  // Behind the run's last byte, whether the items used it or not.
  const std::uint8_t* end() {
    if (end_ == nullptr) text();
    return end_;
  }

  const std::uint8_t* start_;
  const std::uint8_t* limit_;
  const std::uint8_t* end_ = nullptr;
};

// Reads a program area line by line; nothing outside the area is read. A line
// that the area's end cuts ends there; the program then ends too.
class BasicProgramReader {
 public:
  BasicProgramReader(std::span<const std::uint8_t> area, BasicLineRules rules) : area_(area), rules_(rules) {}

  // The program ends at the area's end, at a line header the area cuts, or
  // at a line numbered above kLastLineNumber.
  bool atProgramEnd() const;
  // Starts the next line; false at the program's end.
  bool nextLine(std::uint16_t& number);
  // Hands the rest of the line's items to items, in order, and steps over the
  // line's end (its ENTER included), or to the area's end where that cuts it:
  //   bool characters(CharacterRun& run)  bytes that stand for themselves
  //   bool keyword(std::uint8_t code, std::string_view text)
  //       spacedCodeText of the token after the line's text so far
  //   bool colour(std::uint8_t code, std::uint8_t parameter)
  //   bool control(std::uint8_t code)
  // Each answers whether to go on. True once the line is passed, false when
  // items stopped it; the next call goes on behind the item that stopped it.
  template <class Items>
  bool readItems(Items& items);
  // The next item of the line; false once the line (its ENTER included) is
  // passed, or the area's end cut it.
  bool nextItem(BasicItem& item);
  // At most this many bytes of the line are left to become items.
  std::size_t lineBytesLeft() const { return std::min(length_, left()); }
  // Whether the area's end cut the line last read.
  bool lineCut() const { return cut_; }
  // Bytes of the area read so far.
  std::size_t offset() const { return pos_; }

 private:
  std::size_t left() const { return area_.size() - pos_; }
  // Steps over n bytes of the line, or to the area's end (cut) when fewer are left.
  bool step(std::size_t n);
  void endLine();
  // A hidden number that the line's length or the area's end cuts, or a code
  // that is neither a token nor a character: false when there is nothing to
  // show (the area's end may cut the line).
  bool codeItem(std::uint8_t c, BasicItem& item);

  static constexpr std::size_t kLineHeaderSize = 4;  // number (high byte first), length
  static constexpr char kNotABlank = 0;

  std::span<const std::uint8_t> area_;
  BasicLineRules rules_;
  std::size_t pos_ = 0;
  std::size_t length_ = 0;  // the line's length not yet used
  bool inLine_ = false;
  bool cut_ = false;
  char last_ = 0;  // the last character of the line's text so far
};

// Inline: a line's start and end cost about as much as its items.
inline bool BasicProgramReader::atProgramEnd() const {
  return left() < kLineHeaderSize || area_[pos_] > (kLastLineNumber >> 8);
}

inline bool BasicProgramReader::nextLine(std::uint16_t& number) {
  if (atProgramEnd()) return false;
  const std::uint8_t* header = area_.data() + pos_;
  number = static_cast<std::uint16_t>(header[0] << 8 | header[1]);
  length_ = static_cast<std::size_t>(header[2] | header[3] << 8);
  pos_ += kLineHeaderSize;
  inLine_ = true;
  cut_ = false;
  last_ = kNotABlank;
  return true;
}

inline bool BasicProgramReader::step(std::size_t n) {
  if (left() < n) {
    pos_ = area_.size();
    inLine_ = false;
    cut_ = true;
    return false;
  }
  pos_ += n;
  return true;
}

inline void BasicProgramReader::endLine() {
  // The length's last byte is the ENTER, stepped over without a look.
  step(rules_.lineEnd == LineEnd::atLength ? length_ : 1);
  inLine_ = false;
}

template <class Items>
bool BasicProgramReader::readItems(Items& items) {
  if (!inLine_) return true;
  // Keywords, runs of characters, whole hidden numbers and colour pairs,
  // most of every line, are taken here without a call, the place kept in
  // locals that no call reaches; the members are brought up to date before a
  // call of the reader's own and at every return. Before textEnd (the line's
  // last byte, or the area's end where that comes first) neither cuts
  // anything.
  const std::uint8_t* const area = area_.data();
  const std::uint8_t* at = area + pos_;
  std::size_t lineEnd = pos_ + length_;  // behind the header: never 0
  const std::uint8_t* textEnd = area + std::min(lineEnd - 1, area_.size());
  char last = last_;
  const bool colourPairs = rules_.colourParameters;  // a local: writes through char* may alias members
  const auto store = [&] {
    pos_ = static_cast<std::size_t>(at - area);
    length_ = lineEnd - pos_;
    last_ = last;
  };
  while (at < textEnd) {
    const std::uint8_t c = *at;
    if (c >= kFirstToken) {
      ++at;
      const std::string_view text = spacedCodeText(c, last);
      last = text.back();  // every keyword has a text
      if (!items.keyword(c, text)) {
        store();
        return false;
      }
    } else if (kOrdinaryLineCodes[c]) {
      CharacterRun run(at, textEnd);
      const bool goOn = items.characters(run);
      at = run.end();
      last = static_cast<char>(at[-1]);
      if (!goOn) {
        store();
        return false;
      }
    } else if (c == kNumberMarker && textEnd - at >= static_cast<std::ptrdiff_t>(kNumberMarkerSize)) {
      // Neither the length nor the area cuts it: the same six bytes under both line-end rules.
      at += kNumberMarkerSize;
    } else if (colourPairs && isColourCode(c) && textEnd - at > 1) {
      // The parameter lies inside the text; out of range it is the next byte.
      const std::uint8_t parameter = at[1];
      const bool pair = colourParameterInRange(c, parameter);
      at += pair ? 2 : 1;
      if (!(pair ? items.colour(c, parameter) : items.control(c))) {
        store();
        return false;
      }
    } else {
      store();
      BasicItem item;
      const bool shown = codeItem(c, item);
      if (!inLine_) return true;
      at = area + pos_;
      lineEnd = pos_ + length_;
      textEnd = area + std::min(lineEnd - 1, area_.size());
      if (shown && !(item.kind == BasicItemKind::colour ? items.colour(c, item.parameter) : items.control(c)))
        return false;
    }
  }
  store();
  if (length_ > 1) step(1);  // the area's end cuts the line
  else endLine();
  return true;
}

}  // namespace zx
