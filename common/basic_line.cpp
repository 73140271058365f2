#include "common/basic_line.h"

#include <algorithm>
#include <array>

#include "common/keywords.h"
#include "common/text.h"

namespace zx {

bool BasicProgramReader::codeItem(std::uint8_t c, BasicItem& item) {
  if (c == kNumberMarker) {
    const std::size_t taken = std::min(kNumberMarkerSize, length_);
    length_ -= taken;
    step(rules_.lineEnd == LineEnd::atLength ? taken : kNumberMarkerSize);
    return false;
  }
  item.code = c;
  item.kind = BasicItemKind::control;
  ++pos_;
  --length_;
  if (!isColourCode(c) || !rules_.colourParameters) return true;
  if (left() == 0) return step(1);  // the area's end cuts the pair: nothing to show
  const std::uint8_t parameter = area_[pos_];
  if (colourParameterInRange(c, parameter)) {
    ++pos_;
    --length_;
    item.kind = BasicItemKind::colour;
    item.parameter = parameter;
  }
  return true;
}

namespace {

// Takes the first item it is given and stops the line there.
struct OneItem {
  BasicItem& item;
  bool taken = false;

  bool take(BasicItemKind kind, std::uint8_t code, std::uint8_t parameter, std::string_view text) {
    item.kind = kind;
    item.code = code;
    item.parameter = parameter;
    item.text = text;
    taken = true;
    return false;
  }
  bool characters(CharacterRun& run) {
    const std::string_view text = run.text();
    return take(BasicItemKind::characters, static_cast<std::uint8_t>(text.front()), 0, text);
  }
  bool keyword(std::uint8_t code, std::string_view text) { return take(BasicItemKind::keyword, code, 0, text); }
  bool colour(std::uint8_t code, std::uint8_t parameter) { return take(BasicItemKind::colour, code, parameter, {}); }
  bool control(std::uint8_t code) { return take(BasicItemKind::control, code, 0, {}); }
};

}  // namespace

bool BasicProgramReader::nextItem(BasicItem& item) {
  OneItem one{item};
  readItems(one);
  return one.taken;
}

}  // namespace zx
