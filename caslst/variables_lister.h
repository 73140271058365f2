// SPDX-License-Identifier: GPL-3.0-or-later
// The variables saved behind a program, one line each.
#pragma once

#include <cstdint>
#include <span>

#include "caslst/lister_state.h"

namespace zx::caslst {

void listVariables(ListingState& state, std::span<const std::uint8_t> area);

}  // namespace zx::caslst
