// SPDX-License-Identifier: GPL-3.0-or-later
// CASLST --bas: the BASIC programs of the input as zmakebas text instead of the listing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "caslst/lister_state.h"
#include "snapshot/snapshot.h"
#include "spectrum/zmakebas_text.h"

namespace zx::caslst {

// One program as '#' lines and zmakebas lines, set apart from the program
// before it by an empty line: what every source (tape, disk, snapshot) calls.
// program: what the source holds of it; declaredLength: its length as the
// source's header gives it. False, with the message set, when the output
// refuses the text.
bool writeBasicText(ListingState& state, const spectrum::ProgramOrigin& origin, std::span<const std::uint8_t> program,
                    std::size_t declaredLength);

// Every program header of the tape with its data block. A block that fails
// its checks ends the walk with its message, as in the listing; with K it
// leaves a '#' line and the walk goes on.
void writeBasicTexts(ListingState& state, std::string_view name, std::span<const std::uint8_t> tape);

// The snapshot's program, PROG to VARS, named after the file (shownName's
// last component without its extension); no autostart: a snapshot goes on
// where it stopped.
bool writeSnapshotBasicText(ListingState& state, std::string_view shownName, const Snapshot& snapshot);

}  // namespace zx::caslst
