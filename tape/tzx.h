// The .TZX tape image: a signature, then blocks that each begin with their id.
#pragma once

#include <array>
#include <cstdint>

#include "tape/reader.h"

namespace zx::tape {

// "ZXTape!" and the end-of-file byte; two version bytes follow.
constexpr std::array<std::uint8_t, 8> kTzxSignature = {'Z', 'X', 'T', 'a', 'p', 'e', '!', 0x1A};

TapeStep nextTzxBlock(std::span<const std::uint8_t> tape, std::size_t& position);

}  // namespace zx::tape
