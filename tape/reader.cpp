// SPDX-License-Identifier: GPL-3.0-or-later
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

Status endsShort(std::size_t missing, const std::string& what) {
  return failed("the file ends " + std::to_string(missing) + (missing == 1 ? " byte" : " bytes") + " short of " +
                what);
}

std::string hexByte(std::uint8_t value) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  return {'0', 'x', kDigits[value >> 4], kDigits[value & 15]};
}

}  // namespace zx::tape
