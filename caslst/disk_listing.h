// SPDX-License-Identifier: GPL-3.0-or-later
// CASLST over a TR-DOS or +3 disk image: a line for the disk, then each file
// as a tape would give a header and its data block with the same bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "caslst/lister_state.h"
#include "disk/disk.h"

namespace zx::caslst {

// The disk format a file is listed as: none for a name that ends in a tape
// extension, else the format its bytes' signature names, else its extension's.
std::optional<disk::DiskFormat> diskFormatOf(std::string_view name, std::span<const std::uint8_t> bytes);

// The lines behind the "FILE: " line: the disk line, then every entry. A
// broken entry leaves a "*** " line and the next one is listed; a disk that
// cannot be read, or is cut short, leaves the message.
void listDisk(ListingState& state, std::span<const std::uint8_t> image, disk::DiskFormat format);

// --bas: every BASIC file of the disk as zmakebas text. A broken one leaves a
// '#' line with its reason instead, and the exit status 1.
void writeDiskBasicTexts(ListingState& state, std::string_view name, std::span<const std::uint8_t> image,
                         disk::DiskFormat format);

}  // namespace zx::caslst
