// SPDX-License-Identifier: GPL-3.0-or-later
// Which screen the machine of a snapshot was showing, in which mode, and
// that screen as a picture.
#pragma once

#include "common/indexed_image.h"
#include "screen/screen_image.h"
#include "snapshot/snapshot.h"

namespace zx::picview {

// The screen the television showed: a 128K-family machine's bank 7 when its
// last 7FFD value has bit 3 set, else bank 5; a Timex machine's (or a .SCR's)
// mode from port FF (the second screen at 24576, hi-colour, hi-res); the
// ULAplus palette where the snapshot has one switched on. otherScreen takes
// the other of the two screens (bank 5 or 7, Timex screen 0 or 1); a machine
// with one screen ignores it. colours.ulaPlus is set here.
IndexedImage displayedPicture(const Snapshot& snapshot, ScreenColours colours, bool otherScreen);

}  // namespace zx::picview
