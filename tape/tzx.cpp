// SPDX-License-Identifier: GPL-3.0-or-later
#include "tape/tzx.h"

#include <array>
#include <iterator>
#include <vector>

namespace zx::tape {

namespace {

// A 4-byte length times a unit of 3 bytes fits.
static_assert(sizeof(std::size_t) >= 8);

// Signature and the two version bytes (major, minor).
constexpr std::size_t kTzxHeaderSize = kTzxSignature.size() + 2;
constexpr std::size_t kIdSize = 1;

// How long a block is: a fixed part after its id, then as many units as the
// length field in that part counts. A data block's variable part is the
// block's data, from the flag byte to the checksum.
struct BlockRule {
  std::uint8_t id;
  std::uint8_t fixedSize;
  std::uint8_t lengthOffset;  // in the fixed part
  std::uint8_t lengthWidth;   // 0: no variable part
  std::uint8_t unitSize;      // bytes per counted unit
  bool carriesData;
};

constexpr BlockRule kBlockRules[] = {
    {0x10, 0x04, 0x02, 2, 1, true},   // standard speed data: pause, length
    {0x11, 0x12, 0x0F, 3, 1, true},   // turbo speed data: timings, used bits, pause, length
    {0x12, 0x04, 0x00, 0, 0, false},  // pure tone: pulse length, pulse count
    {0x13, 0x01, 0x00, 1, 2, false},  // pulse sequence: count, then a word per pulse
    {0x14, 0x0A, 0x07, 3, 1, true},   // pure data: timings, used bits, pause, length
    {0x15, 0x08, 0x05, 3, 1, false},  // direct recording: sample timing, pause, used bits, length
    {0x16, 0x04, 0x00, 4, 1, false},  // C64 ROM type data (deprecated)
    {0x17, 0x04, 0x00, 4, 1, false},  // C64 turbo tape data (deprecated)
    {0x18, 0x04, 0x00, 4, 1, false},  // CSW recording
    {0x19, 0x04, 0x00, 4, 1, false},  // generalized data
    {0x20, 0x02, 0x00, 0, 0, false},  // pause or stop the tape
    {0x21, 0x01, 0x00, 1, 1, false},  // group start: name length, name
    {0x22, 0x00, 0x00, 0, 0, false},  // group end
    {0x23, 0x02, 0x00, 0, 0, false},  // jump: relative block number
    {0x24, 0x02, 0x00, 0, 0, false},  // loop start: repetitions
    {0x25, 0x00, 0x00, 0, 0, false},  // loop end
    {0x26, 0x02, 0x00, 2, 2, false},  // call sequence: count, then a word per call
    {0x27, 0x00, 0x00, 0, 0, false},  // return from sequence
    {0x28, 0x02, 0x00, 2, 1, false},  // select block: length of the rest
    {0x2A, 0x04, 0x00, 4, 1, false},  // stop the tape if in 48K mode: length 0
    {0x2B, 0x04, 0x00, 4, 1, false},  // set signal level: length 1, level
    {0x30, 0x01, 0x00, 1, 1, false},  // text description: length, text
    {0x31, 0x02, 0x01, 1, 1, false},  // message: display time, length, text
    {0x32, 0x02, 0x00, 2, 1, false},  // archive info: length of the rest
    {0x33, 0x01, 0x00, 1, 3, false},  // hardware type: count, three bytes each
    {0x34, 0x08, 0x00, 0, 0, false},  // emulation info (deprecated)
    // The tables give sizes in hex: the id is CHAR[0x10], 16 bytes, not 10.
    {0x35, 0x14, 0x10, 4, 1, false},  // custom info: 16-byte id, length, data
    {0x40, 0x04, 0x01, 3, 1, false},  // snapshot (deprecated): type, length
    {0x5A, 0x09, 0x00, 0, 0, false},  // glue: a signature of joined files
};

// Ids the format leaves free from here on carry a 4-byte length after the id.
constexpr std::uint8_t kFirstExtensionId = 0x4B;
constexpr BlockRule kExtensionRule = {0, 0x04, 0x00, 4, 1, false};

constexpr std::uint8_t kNoRule = 0xFF;
// Block id to its place in kBlockRules.
constexpr auto kRuleIndex = [] {
  std::array<std::uint8_t, 256> index{};
  index.fill(kNoRule);
  for (std::size_t i = 0; i < std::size(kBlockRules); ++i) index[kBlockRules[i].id] = static_cast<std::uint8_t>(i);
  return index;
}();

const BlockRule* ruleFor(std::uint8_t id) {
  if (kRuleIndex[id] != kNoRule) return &kBlockRules[kRuleIndex[id]];
  return id >= kFirstExtensionId ? &kExtensionRule : nullptr;
}

// Little-endian, width bytes from 1 to 4.
std::size_t valueAt(const std::uint8_t* bytes, std::size_t width) {
  std::size_t value = 0;
  for (std::size_t i = width; i-- > 0;) value = value << 8 | bytes[i];
  return value;
}

}  // namespace

namespace {

// The block at position, measured: false when the file ends inside it (missing set).
struct BlockExtent {
  const BlockRule* rule = nullptr;  // null: an id the format does not define
  std::size_t variableStart = 0;
  std::size_t variableSize = 0;
  std::size_t missing = 0;
};

bool measureBlock(std::span<const std::uint8_t> tape, std::size_t position, BlockExtent& extent) {
  extent.rule = ruleFor(tape[position]);
  if (extent.rule == nullptr) return false;
  const BlockRule& rule = *extent.rule;
  const std::size_t fixedStart = position + kIdSize;
  if (tape.size() - fixedStart < rule.fixedSize) {
    extent.missing = fixedStart + rule.fixedSize - tape.size();
    return false;
  }
  const std::size_t units =
      rule.lengthWidth == 0 ? 0 : valueAt(tape.data() + fixedStart + rule.lengthOffset, rule.lengthWidth);
  extent.variableSize = units * rule.unitSize;
  extent.variableStart = fixedStart + rule.fixedSize;
  if (tape.size() - extent.variableStart < extent.variableSize) {
    extent.missing = extent.variableStart + extent.variableSize - tape.size();
    return false;
  }
  return true;
}

constexpr std::uint8_t kArchiveInfoId = 0x32;
// Behind the block's length word: a count, then per text an id, a length and the text.
constexpr std::size_t kTextCountSize = 1;
constexpr std::size_t kTextHeadSize = 2;

}  // namespace

TapeStep nextTzxBlock(std::span<const std::uint8_t> tape, std::size_t& position) {
  TapeStep step;
  step.status = StepStatus::cutShort;
  const auto cutShort = [&](std::size_t missing, const std::string& what) {
    step.missing = missing;
    step.stop = endsShort(missing, what);
    return step;
  };
  if (position == 0) {
    if (tape.size() < kTzxHeaderSize) return cutShort(kTzxHeaderSize - tape.size(), "the TZX header");
    position = kTzxHeaderSize;
  }
  while (position < tape.size()) {
    step.at = position;
    const auto offset = [&] { return " at offset " + std::to_string(position); };
    BlockExtent extent;
    const bool whole = measureBlock(tape, position, extent);
    if (extent.rule == nullptr) {
      step.status = StepStatus::unknownKind;
      step.stop = failed("unknown TZX block id " + hexByte(tape[position]) + offset());
      return step;
    }
    // A data block's length counts even when the file cuts its bytes.
    if (extent.rule->carriesData) step.declaredLength = extent.variableSize;
    if (!whole) return cutShort(extent.missing, "TZX block " + hexByte(tape[position]) + offset());
    position = extent.variableStart + extent.variableSize;
    if (extent.rule->carriesData) {
      step.status = StepStatus::block;
      step.block = tape.subspan(extent.variableStart, extent.variableSize);
      return step;
    }
  }
  step.status = StepStatus::end;
  return step;
}

std::vector<ArchiveText> tzxArchiveInfo(std::span<const std::uint8_t> tape) {
  std::vector<ArchiveText> texts;
  if (tape.size() < kTzxHeaderSize) return texts;
  for (std::size_t position = kTzxHeaderSize; position < tape.size();) {
    BlockExtent extent;
    if (!measureBlock(tape, position, extent)) break;
    const std::span<const std::uint8_t> info = tape.subspan(extent.variableStart, extent.variableSize);
    position = extent.variableStart + extent.variableSize;
    if (extent.rule->id != kArchiveInfoId || info.size() < kTextCountSize) continue;
    std::size_t at = kTextCountSize;
    for (std::size_t n = info[0]; n > 0 && info.size() - at >= kTextHeadSize; --n) {
      const std::size_t length = info[at + 1];
      if (info.size() - at - kTextHeadSize < length) break;
      texts.push_back({info[at], info.subspan(at + kTextHeadSize, length)});
      at += kTextHeadSize + length;
    }
  }
  return texts;
}

}  // namespace zx::tape
