// SPDX-License-Identifier: GPL-3.0-or-later
#include "spectrum/basic_program.h"

#include <algorithm>

namespace zx {

namespace {

constexpr char kNotABlank = 0;  // what a line's text starts after

bool standsForItself(std::uint8_t c, const BasicLineRules& rules) {
  if (c >= kFirstPrintableCode) return !isToken(c, rules.keywords);
  return c != kBackspaceCode && c != kCursorRightCode && c != kNumberMarker && !isColourCode(c) &&
         !(rules.everyParameter && takesParameters(c));
}

// One line from its header on; its position ends behind it, or at the area's
// end where that cuts it.
class LineDecoder {
 public:
  LineDecoder(std::span<const std::uint8_t> area, const BasicLineRules& rules, std::size_t pos, BasicLine& line)
      : area_(area), rules_(rules), pos_(pos), line_(line) {}

  void decode();
  std::size_t position() const { return pos_; }

 private:
  std::size_t left() const { return area_.size() - pos_; }
  // Steps over n bytes, or to the area's end, which then cuts the line.
  bool step(std::size_t n) {
    if (left() < n) {
      pos_ = area_.size();
      line_.cut = true;
      return false;
    }
    pos_ += n;
    return true;
  }
  void take(std::size_t n) {
    pos_ += n;
    length_ -= n;
  }
  // Built where it stays: no copy of an item per item.
  BasicItem& add(BasicItemKind kind, std::uint8_t code, std::uint8_t parameter = 0) {
    BasicItem& item = line_.items.emplace_back();
    item.kind = kind;
    item.code = code;
    item.parameter = parameter;
    return item;
  }
  void addNumber(std::span<const std::uint8_t> bytes) {
    BasicItem& item = add(BasicItemKind::number, kNumberMarker);
    item.bytes = bytes;
    item.numberValid = bytes.size() == kNumberSize && decodeNumber(bytes.first<kNumberSize>(), item.value);
  }
  // A code that is neither a token nor a character, where the text's end
  // (textEnd) or the area's is near; false when the area's end cut the line.
  bool codeNearEnd(std::uint8_t c, std::size_t textEnd);

  std::span<const std::uint8_t> area_;
  const BasicLineRules& rules_;
  std::size_t pos_;
  BasicLine& line_;
  std::size_t length_ = 0;  // the line's length not yet used
  char last_ = kNotABlank;  // the last character of the line's text so far
};

bool LineDecoder::codeNearEnd(std::uint8_t c, std::size_t textEnd) {
  if (c == kNumberMarker && rules_.lineEnd == LineEnd::atLengthEveryByte) {
    // The text cuts the number: an ENTER behind it stays the line's own.
    const std::size_t taken = std::min(kNumberMarkerSize, textEnd - pos_);
    addNumber(area_.subspan(pos_ + 1, taken - 1));
    take(taken);
    return true;
  }
  if (c == kNumberMarker) {
    // The length cuts the number, and under atLength ends the line there.
    const std::size_t taken = std::min(kNumberMarkerSize, length_);
    const std::size_t stepped = rules_.lineEnd == LineEnd::atLength ? taken : kNumberMarkerSize;
    addNumber(area_.subspan(pos_ + 1, std::min(stepped, left()) - 1));
    length_ -= taken;
    return step(stepped);
  }
  take(1);
  // Where every byte counts, a parameter lies inside the text or is not one.
  if (!isColourCode(c) || !rules_.colourParameters || rules_.lineEnd == LineEnd::atLengthEveryByte) {
    add(BasicItemKind::control, c);
    return true;
  }
  if (left() == 0) return step(1);  // the area's end cuts the pair: nothing to show
  const std::uint8_t parameter = area_[pos_];
  if (!colourParameterInRange(c, parameter)) {
    add(BasicItemKind::control, c);
    return true;
  }
  take(1);
  add(BasicItemKind::colour, c, parameter);
  return true;
}

void LineDecoder::decode() {
  line_.items.clear();
  line_.cut = false;
  line_.offset = pos_;
  line_.number = static_cast<std::uint16_t>(area_[pos_] << 8 | area_[pos_ + 1]);
  line_.length = static_cast<std::uint16_t>(area_[pos_ + 2] | area_[pos_ + 3] << 8);
  length_ = line_.length;
  pos_ += kLineHeaderSize;
  const std::size_t lineEnd = pos_ + length_;
  line_.endsInEnter = length_ > 0 && lineEnd <= area_.size() && area_[lineEnd - 1] == kEnterCode;
  const std::size_t enterSize = rules_.lineEnd == LineEnd::atLengthEveryByte && !line_.endsInEnter ? 0 : 1;
  const KeywordSet set = rules_.keywords;
  for (;;) {
    // The text ends before the line's last byte (its ENTER; where every byte
    // counts, only when it is one), or at the area's end.
    const std::size_t textEnd = std::min(pos_ + length_ - enterSize, area_.size());
    if (length_ == 0 || pos_ >= textEnd) break;
    const std::uint8_t c = area_[pos_];
    if (isToken(c, set)) {
      add(BasicItemKind::keyword, c).blankBefore = blankBeforeToken(c, last_);
      last_ = tokenText(c, set).back();  // every keyword has a text
      take(1);
    } else if (standsForItself(c, rules_)) {
      std::size_t end = pos_ + 1;
      while (end < textEnd && standsForItself(area_[end], rules_)) ++end;
      add(BasicItemKind::characters, c).bytes = area_.subspan(pos_, end - pos_);
      last_ = static_cast<char>(area_[end - 1]);
      take(end - pos_);
    } else if (c == kNumberMarker && textEnd - pos_ >= kNumberMarkerSize) {
      // Neither the length nor the area cuts it: the same six bytes under every line-end rule.
      addNumber(area_.subspan(pos_ + 1, kNumberSize));
      take(kNumberMarkerSize);
    } else if (rules_.everyParameter && takesParameters(c)) {
      const std::size_t count = std::min(parameterCount(c), textEnd - pos_ - 1);
      add(BasicItemKind::control, c);
      line_.items.back().bytes = area_.subspan(pos_ + 1, count);
      take(1 + count);
    } else if (rules_.colourParameters && isColourCode(c) && textEnd - pos_ > 1) {
      // The parameter lies inside the text; out of range it is the next byte.
      const std::uint8_t parameter = area_[pos_ + 1];
      const bool pair = colourParameterInRange(c, parameter);
      add(pair ? BasicItemKind::colour : BasicItemKind::control, c, pair ? parameter : 0);
      take(pair ? 2 : 1);
    } else if (!codeNearEnd(c, textEnd)) {
      return;
    }
  }
  // The ENTER, stepped over without a look; or the area's end cuts the line.
  if (length_ > 1) step(1);
  else step(rules_.lineEnd == LineEnd::byteAfterText ? 1 : length_);
}

}  // namespace

bool BasicLineDecoder::next(BasicLine& line) {
  if (atEnd()) return false;
  LineDecoder decoder(area_, rules_, pos_, line);
  decoder.decode();
  pos_ = decoder.position();
  cut_ = line.cut;
  return true;
}

BasicProgram decodeBasicProgram(std::span<const std::uint8_t> area, const BasicLineRules& rules) {
  BasicProgram program;
  BasicLineDecoder decoder(area, rules);
  for (BasicLine line; decoder.next(line);) program.lines.push_back(line);
  program.end = decoder.offset();
  return program;
}

}  // namespace zx
