// The walk over the BASIC program in the snapshot's RAM, from PROG to VARS.
#pragma once

#include <cstdint>

#include "basview/listing_window.h"
#include "basview/text_window.h"

namespace zx {

// The listing's starting colours: ATTR_P with option C on, white on black without.
CellAttributes baseAttributes(const SpectrumRam& ram, const ListingOptions& options);

// Draws one program line at address and moves address past it; attributes are
// the running colours. False when the line runs past the top of memory or the
// listing is to end; sets the window's quit flag at VARS.
bool showLine(TextScreen& screen, ListingWindow& listing, const SpectrumRam& ram, std::uint16_t& address,
              CellAttributes& attributes, bool& bottomFed);

// The program's lines up to VARS, the user's stop, or a line that runs past
// the top of memory (then false).
bool showLines(TextScreen& screen, ListingWindow& listing, const SpectrumRam& ram);

// The whole program, then the closing message in the status row and its key.
void showProgram(TextScreen& screen, ListingWindow& listing, TextWindow& status, const SpectrumRam& ram);

}  // namespace zx
