#include "tape/reader.h"

#include <algorithm>

#include "tape/tap.h"
#include "tape/tzx.h"

namespace zx::tape {

namespace {

struct TapeFormat {
  std::span<const std::uint8_t> signature;  // the file's first bytes; empty matches every file
  StepFunction step;
};

// First match wins; .TAP has no signature of its own and comes last.
constexpr TapeFormat kFormats[] = {
    {kTzxSignature, nextTzxBlock},
    {{}, nextTapBlock},
};

}  // namespace

TapeReader openTape(std::span<const std::uint8_t> tape) {
  for (const TapeFormat& format : kFormats) {
    if (tape.size() >= format.signature.size() &&
        std::equal(format.signature.begin(), format.signature.end(), tape.begin()))
      return {tape, 0, format.step};
  }
  return {tape, 0, nextTapBlock};
}

}  // namespace zx::tape
