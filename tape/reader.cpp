#include "tape/reader.h"

#include <algorithm>

#include "tape/tap.h"
#include "tape/tzx.h"

namespace zx::tape {

namespace {

struct TapeFormat {
  std::span<const std::uint8_t> signature;  // the file's first bytes; empty matches every file
  StepFunction step;
  bool tzx;
};

// First match wins; .TAP has no signature of its own and comes last.
constexpr TapeFormat kFormats[] = {
    {kTzxSignature, nextTzxBlock, true},
    {{}, nextTapBlock, false},
};
static_assert(std::size(kFormats[std::size(kFormats) - 1].signature) == 0);

std::string hexByte(std::uint8_t value) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  return {'0', 'x', kDigits[value >> 4], kDigits[value & 15]};
}

}  // namespace

TapeReader openTape(std::span<const std::uint8_t> tape) {
  const auto matches = [&](const TapeFormat& format) {
    return tape.size() >= format.signature.size() &&
           std::equal(format.signature.begin(), format.signature.end(), tape.begin());
  };
  // The last row matches every file.
  const TapeFormat& format = *std::find_if(std::begin(kFormats), std::end(kFormats) - 1, matches);
  return {tape, 0, format.step, format.tzx};
}

std::string stopReason(const TapeReader& reader, const TapeStep& step) {
  const std::string offset = " at offset " + std::to_string(step.at);
  if (step.status == StepStatus::unknownKind)
    return "unknown TZX block id " + hexByte(reader.tape[step.at]) + offset;
  if (step.status != StepStatus::cutShort) return {};
  std::string what = !reader.tzx ? "the block" + offset
                     : step.at == 0 ? std::string("the TZX header")
                                    : "TZX block " + hexByte(reader.tape[step.at]) + offset;
  return "the file ends " + std::to_string(step.missing) + (step.missing == 1 ? " byte" : " bytes") + " short of " +
         what;
}

}  // namespace zx::tape
