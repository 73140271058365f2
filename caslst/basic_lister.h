// SPDX-License-Identifier: GPL-3.0-or-later
// BASIC lines of a program block: keywords spelt out, hidden numbers left out.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "caslst/lister_state.h"
#include "spectrum/basic_program.h"
#include "spectrum/keywords.h"

namespace zx::caslst {

// The line as the listing shows it behind its number.
void appendLineText(std::string& text, const BasicLine& line, const ListerOptions& options);

void listBasicProgram(ListingState& state, std::span<const std::uint8_t> program);

}  // namespace zx::caslst
