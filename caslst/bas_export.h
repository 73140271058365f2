// CASLST --bas: the tape's BASIC programs as zmakebas text instead of the listing.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "caslst/lister_state.h"
#include "spectrum/zmakebas_text.h"

namespace zx::caslst {

// Every program header with its data block, as '#' lines and zmakebas lines.
// A block that fails its checks ends the walk with its message, as in the
// listing; with K it leaves a '#' line and the walk goes on.
void writeBasicTexts(ListingState& state, std::string_view name, std::span<const std::uint8_t> tape);

// One program: its first programLength bytes of data (as many as it holds),
// behind an empty line unless it is the first.
bool writeBasicText(ListingState& state, const spectrum::ProgramOrigin& origin, std::size_t programLength,
                    std::span<const std::uint8_t> data, bool first);

}  // namespace zx::caslst
