// SPDX-License-Identifier: GPL-3.0-or-later
// The loading screen of a tape or a disk: the one rule for both, on their
// decoded blocks and catalogue entries.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "disk/disk.h"
#include "screen/screen_image.h"

namespace zx::picview {

// A file as a tape header or a disk catalogue gives it, or a headerless block.
struct ScreenCandidate {
  bool headed = false;    // a header named it: kind, length and start count
  bool isCode = false;    // a BYTES header, a CODE file
  std::uint32_t length = 0;  // as the header declares it
  std::uint16_t start = 0;
  std::span<const std::uint8_t> data;  // as far as the tape or disk holds it
};

// The first code file declaring at least 6912 bytes at 16384 (SAVE SCREEN$
// writes exactly that; a loader behind the screen makes it longer): its
// first 6912 bytes. Else the first headerless block of exactly 6912 bytes.
std::optional<ScreenBytes> chooseScreen(std::span<const ScreenCandidate> candidates);

// The screen of a .TAP or .TZX image, its blocks read up to the first that
// cannot be (a cut or an unknown block ends the search, not the run).
std::optional<ScreenBytes> findTapeScreen(std::span<const std::uint8_t> tape);
// The screen of a disk's catalogue; its data views stay the disk's.
std::optional<ScreenBytes> findDiskScreen(const disk::Disk& disk);

}  // namespace zx::picview
