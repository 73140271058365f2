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

// The keyword of a token, or the code itself, as a listing writes it after
// the character last: statements, clauses, OR and AND are set off by a
// blank unless last is one; functions and comparisons are not.
inline std::string_view spacedCodeText(std::uint8_t code, char last) {
  const std::string_view text = blankAndKeywordText(code);
  return takesLeadingBlank(code) && last != ' ' ? text : text.substr(1);
}

// Bytes that stand for themselves in a line's text, so a run of them is one item.
inline constexpr std::array<bool, 256> kOrdinaryLineCodes = [] {
  std::array<bool, 256> ordinary{};
  for (unsigned c = 0; c < kFirstToken; ++c) ordinary[c] = true;
  ordinary[kBackspaceCode] = ordinary[kCursorRightCode] = ordinary[kNumberMarker] = false;
  for (unsigned c = kInkCode; c <= kInverseCode; ++c) ordinary[c] = false;
  return ordinary;
}();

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
  // The next item of the line; false once the line (its ENTER included) is
  // passed, or the area's end cut it.
  bool nextItem(BasicItem& item) {
    // Keywords, runs of characters and whole hidden numbers, most of every
    // line, are taken here without a call; the rest, and the line's end, by
    // nextCodeItem.
    while (inLine_ && length_ > 1 && left() > 0) {
      const std::uint8_t c = area_[pos_];
      if (c >= kFirstToken) return keywordItem(item, c);
      if (kOrdinaryLineCodes[c]) return characterItem(item, c);
      // A hidden number that neither the length nor the area cuts: the same
      // six bytes under both line-end rules.
      if (c != kNumberMarker || length_ <= kNumberMarkerSize || left() < kNumberMarkerSize) break;
      pos_ += kNumberMarkerSize;
      length_ -= kNumberMarkerSize;
    }
    return nextCodeItem(item);
  }
  // Whether the area's end cut the line last read.
  bool lineCut() const { return cut_; }
  // Bytes of the area read so far.
  std::size_t offset() const { return pos_; }

 private:
  std::size_t left() const { return area_.size() - pos_; }
  // Steps over n bytes of the line, or to the area's end (cut) when fewer are left.
  bool step(std::size_t n);
  bool endLine();
  bool nextCodeItem(BasicItem& item);
  bool keywordItem(BasicItem& item, std::uint8_t c) {
    ++pos_;
    --length_;
    item.kind = BasicItemKind::keyword;
    item.code = c;
    item.text = spacedCodeText(c, last_);
    last_ = item.text.back();  // every keyword has a text
    return true;
  }
  // A run up to the next code of its own, the line's last byte or the area's end.
  bool characterItem(BasicItem& item, std::uint8_t c) {
    const std::size_t start = pos_;
    const std::size_t end = pos_ + std::min(length_ - 1, left());
    for (++pos_; pos_ < end && kOrdinaryLineCodes[area_[pos_]];) ++pos_;
    length_ -= pos_ - start;
    item.kind = BasicItemKind::characters;
    item.code = c;
    item.text = std::string_view(reinterpret_cast<const char*>(area_.data()) + start, pos_ - start);
    last_ = item.text.back();
    return true;
  }

  std::span<const std::uint8_t> area_;
  BasicLineRules rules_;
  std::size_t pos_ = 0;
  std::size_t length_ = 0;  // the line's length not yet used
  bool inLine_ = false;
  bool cut_ = false;
  char last_ = 0;  // the last character of the line's text so far
};

}  // namespace zx
