// SPDX-License-Identifier: GPL-3.0-or-later
// Data blocks as sixteen bytes a line, in hex and as characters.
#pragma once

#include <cstdint>
#include <span>

#include "caslst/lister_state.h"

namespace zx::caslst {

void dumpCode(ListingState& state, std::span<const std::uint8_t> body);
// One line of up to 16 bytes; offset counts from the block's start.
Text dumpLineText(std::span<const std::uint8_t> bytes, std::uint16_t offset);

}  // namespace zx::caslst
