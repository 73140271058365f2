// SPDX-License-Identifier: GPL-3.0-or-later
// What PICVIEW shows from a name as typed: a snapshot's screen, a .SCR, or
// the loading screen of a tape or a disk.
#pragma once

#include <string>
#include <string_view>

#include "common/status.h"
#include "frame/snapshot_input.h"
#include "snapshot/snapshot.h"

namespace zx::picview {

// A tape (.TAP, .TZX, or a TZX by its signature) or a disk (.TRD, .SCL,
// .DSK, Hobeta, or one by its signature) gives its screen (findTapeScreen,
// findDiskScreen) as a 6912-byte screen dump in out; anything else goes to
// loadSnapshotInput. formatName (--format) always names a snapshot format.
// input: the file found (and the archive it came from).
Status loadPictureInput(std::string_view typed, std::string_view formatName, Snapshot& out, SnapshotInput& input);

}  // namespace zx::picview
