// SPDX-License-Identifier: GPL-3.0-or-later
// A program's variables decoded into typed values, from any span of bytes: a
// tape block's part behind the program, a snapshot's VARS to E_LINE. Where
// the data ends inside a variable or contradicts itself, the variable holds
// what was read up to there and the area ends with it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "spectrum/number.h"

namespace zx {

enum class VariableKind : std::uint8_t {
  string,          // LET a$="..."
  number,          // LET a=1
  numberArray,     // DIM a(2,3)
  digitNamedNumber,  // a name of more than one letter, digits allowed: LET a1=5
  charArray,       // DIM a$(2,3)
  forLoop,         // FOR a=1 TO 10 STEP 2: the value, limit, step and the loop's place
};

// The part of a variable that was being read when the data ran out or failed.
enum class VariablePart : std::uint8_t {
  name,        // a digit-named number's name (its first letter always reads)
  length,      // a string's length, an array's length and dimension count
  dimensions,  // an array's dimensions
  values,      // the value, the elements, or a FOR loop's three numbers
  loopLine,    // a FOR loop's line and statement
  done,        // nothing: the variable is whole
};

enum class VariableFault : std::uint8_t {
  none,
  dataEnds,        // the area ends inside it
  badValue,        // a bad integer form, or a name character that is neither letter nor digit
  lengthTooShort,  // an array's length word counts fewer bytes than it holds (the last item read is beyond it)
  lengthTooLong,   // an array's length word counts more bytes than it holds (the array itself is whole)
};

struct Variable {
  VariableKind kind = VariableKind::number;
  std::string name;  // lower case as the Spectrum lists it; a digit-named number's whole name
  // number, digit-named number: values[0]; number array: its elements;
  // FOR loop: value, limit and step.
  std::vector<SpectrumNumber> values;
  std::vector<std::uint16_t> dimensions;  // arrays: those read
  std::size_t dimensionCount = 0;         // arrays: as stored
  std::size_t elementCount = 0;           // arrays: the product of the dimensions, 16-bit as the Spectrum multiplies
  std::span<const std::uint8_t> text;     // string: its characters; character array: its elements, in order
  std::uint16_t loopLine = 0;
  std::uint8_t loopStatement = 0;
  VariablePart stoppedIn = VariablePart::done;
  VariableFault fault = VariableFault::none;
  std::size_t offset = 0;  // of its first byte in the area
};

struct VariablesArea {
  std::vector<Variable> variables;
  // A first byte that names no variable ends the area without one; so does a
  // faulty variable, the last one then.
  bool broken = false;
  std::size_t end = 0;  // bytes of the area read
};

// The variables one at a time.
class VariablesDecoder {
 public:
  explicit VariablesDecoder(std::span<const std::uint8_t> area) : area_(area) {}

  // The next variable into v, every field replaced; false at the area's end,
  // or after a faulty variable, or at a first byte that names none.
  bool next(Variable& v);
  bool broken() const { return broken_; }
  std::size_t offset() const { return pos_; }  // bytes of the area read so far

 private:
  bool read(Variable& v, std::uint8_t kind);
  bool has(std::size_t n) const { return area_.size() - pos_ >= n; }
  std::uint16_t word() const { return static_cast<std::uint16_t>(area_[pos_] | area_[pos_ + 1] << 8); }
  bool number(Variable& v);
  bool string(Variable& v);
  bool digitNamed(Variable& v);
  bool array(Variable& v);
  bool forLoop(Variable& v);

  std::span<const std::uint8_t> area_;
  std::size_t pos_ = 0;
  std::size_t total_ = 0;  // an array's length not yet used
  bool broken_ = false;
};

// Every variable at once.
VariablesArea decodeVariables(std::span<const std::uint8_t> area);

}  // namespace zx
