#include "tape/tap.h"

#include "common/tap_format.h"
#include "common/text.h"

namespace zx::tape {

TapeStep nextTapBlock(std::span<const std::uint8_t> tape, std::size_t& position) {
  TapeStep step;
  if (position >= tape.size()) return step;
  step.status = StepStatus::cutShort;
  step.at = position;
  const std::size_t left = tape.size() - position;
  if (left < tap::kLengthWordSize) {
    step.missing = tap::kLengthWordSize - left;
    return step;
  }
  step.declaredLength = zx::wordAt(tape.data(), position);
  if (left - tap::kLengthWordSize < step.declaredLength) {
    step.missing = tap::kLengthWordSize + step.declaredLength - left;
    return step;
  }
  step.status = StepStatus::block;
  step.block = tape.subspan(position + tap::kLengthWordSize, step.declaredLength);
  position += tap::kLengthWordSize + step.declaredLength;
  return step;
}

}  // namespace zx::tape
