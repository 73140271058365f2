// SPDX-License-Identifier: GPL-3.0-or-later
#include "spectrum/variables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zx {
namespace {

using Bytes = std::vector<std::uint8_t>;

const char* partName(VariablePart part) {
  switch (part) {
    case VariablePart::name: return "name";
    case VariablePart::length: return "length";
    case VariablePart::dimensions: return "dimensions";
    case VariablePart::values: return "values";
    case VariablePart::loopLine: return "loopLine";
    case VariablePart::done: return "done";
  }
  return "?";
}

const char* faultName(VariableFault fault) {
  switch (fault) {
    case VariableFault::none: return "none";
    case VariableFault::dataEnds: return "dataEnds";
    case VariableFault::badValue: return "badValue";
    case VariableFault::lengthTooShort: return "lengthTooShort";
    case VariableFault::lengthTooLong: return "lengthTooLong";
  }
  return "?";
}

std::string numbers(const Variable& v, std::size_t from = 0) {
  std::string out;
  for (std::size_t i = from; i < v.values.size(); ++i) {
    if (i > from) out += ',';
    out += numberText(v.values[i]);
  }
  return out;
}

// Each variable in a short form, then where it stopped and why when it did;
// "#" for a broken area, "@" and the bytes read.
std::string trace(const Bytes& area) {
  const VariablesArea decoded = decodeVariables(area);
  std::string out;
  for (const Variable& v : decoded.variables) {
    out += v.name;
    switch (v.kind) {
      case VariableKind::string: out.append("$=\"").append(v.text.begin(), v.text.end()).append("\""); break;
      case VariableKind::number: out.append("=").append(numbers(v)); break;
      case VariableKind::digitNamedNumber: out.append("#=").append(numbers(v)); break;
      case VariableKind::numberArray:
      case VariableKind::charArray: {
        const bool characters = v.kind == VariableKind::charArray;
        out += characters ? "$(" : "(";
        for (std::size_t d = 0; d < v.dimensions.size(); ++d) {
          if (d > 0) out += ',';
          out += std::to_string(v.dimensions[d]);
        }
        out.append(")/").append(std::to_string(v.dimensionCount)).append("x");
        out.append(std::to_string(v.elementCount)).append("=");
        if (characters) out.append("\"").append(v.text.begin(), v.text.end()).append("\"");
        else out += numbers(v);
        break;
      }
      case VariableKind::forLoop:
        out.append("=").append(numbers(v)).append(" @").append(std::to_string(v.loopLine));
        out.append(":").append(std::to_string(v.loopStatement));
        break;
    }
    if (v.stoppedIn != VariablePart::done || v.fault != VariableFault::none)
      out += std::string(" !") + partName(v.stoppedIn) + "/" + faultName(v.fault);
    out += "|";
  }
  return out + (decoded.broken ? "#" : "") + "@" + std::to_string(decoded.end);
}

struct VariablesCase {
  const char* name;
  Bytes area;
  std::string expected;
};

TEST(VariablesDecoder, yieldsEachKindWithItsValues) {
  const VariablesCase cases[] = {
      {"number", {0x61, 0, 0, 5, 0, 0}, "a=5|@6"},  // 011 00001: a; integer form 5
      {"string",
       {0x42, 3, 0, 'a', 'b', 'c'},  // 010 00010: b$; length 3
       "b$=\"abc\"|@6"},
      {"digitNamedNumber",
       {0xA1, 'b', '1' | 0x80, 0, 0, 7, 0, 0},  // 101 00001: a, then "b", "1" with bit 7 set
       "ab1#=7|@8"},
      {"numberArray",
       {0x83, 13, 0,        // 100 00011: c(); length 13
        1, 2, 0,            // one dimension of 2
        0, 0, 1, 0, 0,      // 1
        0, 255, 254, 255, 0},  // -2
       "c(2)/1x2=1,-2|@16"},
      {"charArray",
       {0xC4, 7, 0,     // 110 00100: d$(); length 7
        2, 2, 0, 1, 0,  // dimensions 2 and 1
        'x', 'y'},
       "d$(2,1)/2x2=\"xy\"|@10"},
      {"forLoop",
       {0xE9,               // 111 01001: i
        0, 0, 1, 0, 0,      // value 1
        0, 0, 10, 0, 0,     // limit 10
        0, 0, 2, 0, 0,      // step 2
        20, 0, 3},          // line 20, statement 3
       "i=1,10,2 @20:3|@19"},
      {"twoInARow", {0x61, 0, 0, 1, 0, 0, 0x7A, 0, 0, 2, 0, 0}, "a=1|z=2|@12"},
      {"arrayOfNoDimensionsHoldsOneElement", {0x81, 6, 0, 0, 0, 0, 4, 0, 0}, "a()/0x1=4|@9"},
      {"dimensionsMultiplyIn16Bits",
       {0xC1, 5, 0, 2, 0, 1, 0, 1},  // 256 * 256 elements: 0 in 16 bits
       "a$(256,256)/2x0=\"\"|@8"},
  };
  for (const VariablesCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(trace(c.area), c.expected);
  }
}

TEST(VariablesDecoder, aFaultyVariableKeepsWhatWasReadAndEndsTheArea) {
  const VariablesCase cases[] = {
      {"firstByteNamesNoVariable", {0x20, 1, 2}, "#@0"},  // kind 1
      {"letterOutOfRange", {0x7B}, "#@0"},              // letter 27
      {"numberCut", {0x61, 0, 0, 5}, "a= !values/dataEnds|#@1"},
      {"badIntegerForm", {0x61, 0, 7, 5, 0, 0}, "a= !values/badValue|#@1"},
      {"stringLengthMissing", {0x42, 3}, "b$=\"\" !length/dataEnds|#@1"},
      {"stringCut", {0x42, 5, 0, 'a', 'b'}, "b$=\"ab\" !values/dataEnds|#@5"},
      {"nameCharacterNeitherLetterNorDigit", {0xA1, 'b', '#' | 0x80}, "ab#= !name/badValue|#@3"},
      {"nameCut", {0xA1, 'b'}, "ab#= !name/dataEnds|#@2"},
      {"arrayHeaderCut", {0x81, 6, 0}, "a()/0x0= !length/dataEnds|#@1"},
      {"arrayLengthZero", {0x81, 0, 0, 1}, "a()/1x0= !length/lengthTooShort|#@4"},
      {"dimensionCut", {0x81, 9, 0, 2, 3, 0}, "a(3)/2x0= !dimensions/dataEnds|#@6"},
      {"lengthTooShortForADimension", {0x81, 4, 0, 2, 3, 0, 4, 0}, "a(3,4)/2x0= !dimensions/lengthTooShort|#@8"},
      {"lengthTooShortForAnElement",
       {0x81, 7, 0, 1, 2, 0, 0, 0, 1, 0, 0, 0, 0, 2, 0, 0},  // counts 3 + 4 of the 10 element bytes
       "a(2)/1x2=1 !values/lengthTooShort|#@11"},
      {"elementsCut", {0xC1, 6, 0, 1, 3, 0, 'p'}, "a$(3)/1x3=\"p\" !values/dataEnds|#@7"},
      {"lengthTooLong", {0xC1, 9, 0, 1, 1, 0, 'p'}, "a$(1)/1x1=\"p\" !done/lengthTooLong|#@7"},
      {"forLoopCutInItsPlace", {0xE9, 0, 0, 1, 0, 0, 0, 0, 9, 0, 0, 0, 0, 1, 0, 0, 20},
       "i=1,9,1 @0:0 !loopLine/dataEnds|#@16"},
      {"soundVariableBeforeAFaultyOne", {0x61, 0, 0, 1, 0, 0, 0x1F}, "a=1|#@6"},
  };
  for (const VariablesCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(trace(c.area), c.expected);
  }
}

}  // namespace
}  // namespace zx
