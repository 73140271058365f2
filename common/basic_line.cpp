#include "common/basic_line.h"

#include <algorithm>
#include <array>

#include "common/keywords.h"
#include "common/text.h"

namespace zx {

namespace {

constexpr std::size_t kLineHeaderSize = 4;  // number (high byte first), length
constexpr std::uint8_t kLargestColour = 7;  // INK, PAPER
constexpr std::uint8_t kLargestSwitch = 1;  // FLASH, BRIGHT, INVERSE
constexpr char kNotABlank = 0;

}  // namespace

bool BasicProgramReader::atProgramEnd() const {
  return left() < kLineHeaderSize || area_[pos_] > (kLastLineNumber >> 8);
}

bool BasicProgramReader::nextLine(std::uint16_t& number) {
  if (atProgramEnd()) return false;
  number = static_cast<std::uint16_t>(area_[pos_] << 8 | area_[pos_ + 1]);
  length_ = static_cast<std::size_t>(area_[pos_ + 2] | area_[pos_ + 3] << 8);
  pos_ += kLineHeaderSize;
  inLine_ = true;
  cut_ = false;
  last_ = kNotABlank;
  return true;
}

bool BasicProgramReader::step(std::size_t n) {
  if (left() < n) {
    pos_ = area_.size();
    inLine_ = false;
    cut_ = true;
    return false;
  }
  pos_ += n;
  return true;
}

bool BasicProgramReader::endLine() {
  // The length's last byte is the ENTER, stepped over without a look.
  step(rules_.lineEnd == LineEnd::atLength ? length_ : 1);
  inLine_ = false;
  return false;
}

bool BasicProgramReader::nextCodeItem(BasicItem& item) {
  if (!inLine_) return false;
  while (length_ > 1) {
    if (left() == 0) return step(1);  // the area's end cuts the line
    const std::uint8_t c = area_[pos_];
    if (c == kNumberMarker) {
      const std::size_t taken = std::min(kNumberMarkerSize, length_);
      length_ -= taken;
      if (!step(rules_.lineEnd == LineEnd::atLength ? taken : kNumberMarkerSize)) return false;
      continue;
    }
    if (c >= kFirstToken) return keywordItem(item, c);
    if (kOrdinaryLineCodes[c]) return characterItem(item, c);
    item.code = c;
    ++pos_;
    --length_;
    if (c >= kInkCode && c <= kInverseCode && rules_.colourParameters) {
      if (left() == 0) return step(1);  // the area's end cuts the pair: nothing to show
      const std::uint8_t parameter = area_[pos_];
      if (parameter <= (c <= kPaperCode ? kLargestColour : kLargestSwitch)) {
        ++pos_;
        --length_;
        item.kind = BasicItemKind::colour;
        item.parameter = parameter;
      } else {
        item.kind = BasicItemKind::control;
      }
      return true;
    }
    item.kind = BasicItemKind::control;
    return true;
  }
  return endLine();
}

}  // namespace zx
