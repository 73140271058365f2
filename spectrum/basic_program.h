// SPDX-License-Identifier: GPL-3.0-or-later
// A BASIC program decoded into typed lines, from any span of bytes: a tape
// block, a snapshot's PROG to VARS, a disk file. Writers turn the lines into
// a listing, a picture or an export; nothing here chooses a character set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "spectrum/charset.h"
#include "spectrum/keywords.h"
#include "spectrum/number.h"

namespace zx {

// The Spectrum ends a program at the first line whose number's high byte is
// 64 or more; loaders keep bytes behind such a line.
constexpr std::uint16_t kLastLineNumber = 16383;
constexpr std::size_t kLineHeaderSize = 4;  // number (high byte first), length
constexpr std::size_t kNumberMarkerSize = 1 + kNumberSize;

// Where a line ends when its codes and its length disagree.
enum class LineEnd : std::uint8_t {
  // Exactly at its length: a hidden number cut by the length ends there.
  atLength,
  // A hidden number always takes its six bytes, and after the text one more
  // byte (the ENTER) is stepped over, however much of the length is left.
  byteAfterText,
  // Exactly at its length, and a last byte that is not the ENTER is text:
  // every byte of the line is in its items, a hidden number ends with the text.
  atLengthEveryByte,
};

struct BasicLineRules {
  // INK to INVERSE take a parameter: a pair in range is a colour item, one
  // out of range shows the code and leaves the parameter as the next byte.
  // Off, each code shows as itself and its parameter is an ordinary byte.
  bool colourParameters = true;
  LineEnd lineEnd = LineEnd::atLength;
  KeywordSet keywords = KeywordSet::spectrum48;
  // INK to TAB each take the bytes behind them their parameters need (AT and
  // TAB two), whatever they hold, up to the text's end: a control item with
  // them as its bytes. Over colourParameters.
  bool everyParameter = false;
};

enum class BasicItemKind : std::uint8_t {
  characters,  // bytes that stand for themselves
  keyword,     // a token
  colour,      // INK to INVERSE with its parameter in range
  control,     // a code shown by itself: cursor left or right, or a colour
               // code whose parameter was not taken
  number,      // the hidden five-byte form behind the digits shown
};

struct BasicItem {
  BasicItemKind kind = BasicItemKind::characters;
  std::uint8_t code = 0;       // keyword, colour, control: the code
  std::uint8_t parameter = 0;  // colour: its parameter
  bool blankBefore = false;    // keyword: listed with a blank in front
  // characters: the run; number: the stored bytes behind the marker, fewer
  // than five where the line or the area cuts them; control under
  // everyParameter: its parameters. Valid as long as the area.
  std::span<const std::uint8_t> bytes;
  bool numberValid = false;    // number: five bytes of a sound form, in value
  SpectrumNumber value;
};

struct BasicLine {
  std::uint16_t number = 0;
  std::uint16_t length = 0;  // the line's length word, ENTER included
  std::size_t offset = 0;    // of its header in the area
  std::vector<BasicItem> items;
  bool cut = false;          // the area's end came inside the line: the program ends with it
  bool endsInEnter = false;  // the last byte its length counts is an ENTER
};

// The program's lines one at a time, up to the area's end, a line header the
// area cuts, a line the area cuts, or a line numbered above kLastLineNumber.
// Nothing outside the area is read.
class BasicLineDecoder {
 public:
  explicit BasicLineDecoder(std::span<const std::uint8_t> area, const BasicLineRules& rules = {})
      : area_(area), rules_(rules) {}

  // The next line into line, its items replaced; false at the program's end.
  bool next(BasicLine& line);
  // Whether next would answer false.
  bool atEnd() const {
    return cut_ || area_.size() - pos_ < kLineHeaderSize || area_[pos_] > (kLastLineNumber >> 8);
  }
  // Bytes of the area the lines took so far.
  std::size_t offset() const { return pos_; }

 private:
  std::span<const std::uint8_t> area_;
  BasicLineRules rules_;
  std::size_t pos_ = 0;
  bool cut_ = false;  // the area's end cut the last line
};

struct BasicProgram {
  std::vector<BasicLine> lines;
  std::size_t end = 0;  // bytes of the area the lines took
};

// Every line at once, for a writer that looks ahead or back.
BasicProgram decodeBasicProgram(std::span<const std::uint8_t> area, const BasicLineRules& rules = {});

}  // namespace zx
