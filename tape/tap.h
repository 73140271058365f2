// The .TAP tape image: blocks of a length word, then flag, body and checksum.
#pragma once

#include "tape/reader.h"

namespace zx::tape {

TapeStep nextTapBlock(std::span<const std::uint8_t> tape, std::size_t& position);

}  // namespace zx::tape
