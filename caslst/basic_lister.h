// BASIC lines of a program block: keywords spelt out, hidden numbers left out.
#pragma once

#include <cstdint>
#include <span>

#include "caslst/lister_state.h"
#include "spectrum/keywords.h"

namespace zx::caslst {

void listBasicProgram(ListingState& state, std::span<const std::uint8_t> program,
                      KeywordSet keywords = KeywordSet::spectrum48);

}  // namespace zx::caslst
