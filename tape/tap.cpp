#include "tape/tap.h"

#include "common/tap_format.h"
#include "common/text.h"

namespace zx::tape {

TapeStep nextTapBlock(std::span<const std::uint8_t> tape, std::size_t& position) {
  TapeStep step;
  if (position >= tape.size()) return step;
  step.status = StepStatus::cutShort;
  if (tape.size() - position < tap::kLengthWordSize) return step;
  step.declaredLength = zx::wordAt(tape.data(), position);
  if (tape.size() - position - tap::kLengthWordSize < step.declaredLength) return step;
  step.status = StepStatus::block;
  step.block = tape.subspan(position + tap::kLengthWordSize, step.declaredLength);
  position += tap::kLengthWordSize + step.declaredLength;
  return step;
}

}  // namespace zx::tape
