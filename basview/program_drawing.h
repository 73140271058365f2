// SPDX-License-Identifier: GPL-3.0-or-later
// The BASIC program in the snapshot's RAM drawn line by line, from PROG to VARS.
#pragma once

#include <cstdint>

#include "basview/listing_window.h"
#include "basview/text_window.h"
#include "snapshot/snapshot.h"
#include "spectrum/basic_program.h"

namespace zx::basview {

// The listing's starting colours: ATTR_P with option C on, white on black without.
CellAttributes baseAttributes(const SpectrumRam& ram, const ListingOptions& options);

// Draws a program line; attributes are the running colours. False when the
// listing is to end at once; sets the window's quit flag after the program's
// last line.
bool showLine(TextScreen& screen, ListingWindow& listing, const SpectrumRam& ram, const BasicLine& line,
              bool lastLine, CellAttributes& attributes, bool& bottomFed);

// The program's lines up to VARS, the user's stop, or a line that runs past
// the top of memory (then false).
bool showLines(TextScreen& screen, ListingWindow& listing, const SpectrumRam& ram);

// The whole program, then the closing message in the status row and its key.
// Answers the key that closed the listing (Esc also for a closed window).
std::uint8_t showProgram(TextScreen& screen, ListingWindow& listing, TextWindow& status, const SpectrumRam& ram);

}  // namespace zx::basview
