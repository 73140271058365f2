// SPDX-License-Identifier: GPL-3.0-or-later
#include "caslst/variables_lister.h"

#include <string>

#include "caslst/char_map.h"
#include "common/text.h"
#include "spectrum/variables.h"

namespace zx::caslst {

namespace {

constexpr std::string_view kLoopLabels[] = {" (TO ", " STEP ", " IN LINE "};

// A long array's line goes out in pieces of about this size: its text stays
// that small however many elements the array has.
constexpr std::size_t kPieceSize = 1024;

// The elements read, each with its separator; the one the array's length
// word no longer counts without. False once the listing refused a piece.
template <typename Separator, typename Element>
bool appendElements(ListingState& state, std::string& text, const Variable& v, std::size_t read,
                    Separator separator, Separator closing, Element element) {
  const bool lastUncounted = v.stoppedIn == VariablePart::values && v.fault == VariableFault::lengthTooShort;
  for (std::size_t i = 0; i < read; ++i) {
    element(i);
    if (lastUncounted && i + 1 == read) return true;
    text += i + 1 == v.elementCount ? closing : separator;
    if (text.size() >= kPieceSize) {
      if (!state.writeText(text)) return false;
      text.clear();
    }
  }
  return true;
}

bool appendArray(ListingState& state, std::string& text, const Variable& v) {
  const ListerOptions& options = state.options;
  const bool characters = v.kind == VariableKind::charArray;
  text += characters ? "$(" : "(";
  if (v.stoppedIn == VariablePart::length) return true;
  for (std::size_t d = 0; d < v.dimensions.size(); ++d) {
    text += numberToText(v.dimensions[d], 1);
    text += d + 1 < v.dimensionCount ? "," : ")";
  }
  if (v.stoppedIn == VariablePart::dimensions) return true;
  if (characters) {
    text += "=\"";
    char last = kNoBlankYet;
    return appendElements(state, text, v, v.text.size(), std::string_view("\",\""), std::string_view("\""),
                          [&](std::size_t i) { appendSpectrumText(text, v.text.subspan(i, 1), last, options); });
  }
  text += "=";
  return appendElements(state, text, v, v.values.size(), ',', ' ',
                        [&](std::size_t i) { appendNumberText(text, v.values[i]); });
}

// The variable's line, up to where its data stopped; false once the listing
// refused it.
bool writeVariableText(ListingState& state, std::string& text, const Variable& v) {
  const ListerOptions& options = state.options;
  const bool array = v.kind == VariableKind::numberArray || v.kind == VariableKind::charArray;
  text = array ? "ARY " : "VAR ";
  text += v.name;
  switch (v.kind) {
    case VariableKind::string: {
      text += "$=\"";
      char last = kNoBlankYet;
      appendSpectrumText(text, v.text, last, options);
      if (v.stoppedIn == VariablePart::done) text += "\"";
      break;
    }
    case VariableKind::digitNamedNumber:
      if (v.stoppedIn == VariablePart::name) break;
      [[fallthrough]];
    case VariableKind::number:
      text += "=";
      if (!v.values.empty()) appendNumberText(text, v.values[0]);
      break;
    case VariableKind::numberArray:
    case VariableKind::charArray:
      if (!appendArray(state, text, v)) return false;
      break;
    case VariableKind::forLoop:
      text += "=";
      for (std::size_t i = 0; i < v.values.size(); ++i) {
        appendNumberText(text, v.values[i]);
        text += kLoopLabels[i];
      }
      if (v.stoppedIn != VariablePart::done) break;
      text += numberToText(v.loopLine, 1) + ":" + numberToText(v.loopStatement, 1) + ")";
      break;
  }
  // A faulty variable's line stays open for the message, but for an array
  // whose length word counts more than it holds: that one is whole.
  if (v.stoppedIn == VariablePart::done) text += "\n";
  return state.writeText(text);
}

}  // namespace

void listVariables(ListingState& state, std::span<const std::uint8_t> area) {
  if (area.empty()) return;
  VariablesDecoder decoder(area);
  // One variable and one text for all of them, as for the program's lines.
  Variable v;
  std::string text;
  bool written = true;
  while (written && decoder.next(v)) written = writeVariableText(state, text, v);
  if (written && decoder.broken()) state.fail(kVariableDataError);
  // The blank line may be what hands the buffer on: a refusal there is told too.
  if (written) state.writeLine();
}

}  // namespace zx::caslst
