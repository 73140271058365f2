// SPDX-License-Identifier: GPL-3.0-or-later
// CASLST over a .zip: each tape inside listed as a tape of its own, under the
// FILE: name ARCHIVE.ZIP:MEMBER.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "caslst/lister_state.h"

namespace zx::caslst {

// Whether the input is listed as an archive: its bytes begin as a zip, its
// name ends in ".zip", or a member was named behind its ':'.
bool listsAsArchive(std::string_view name, std::span<const std::uint8_t> bytes, std::string_view member);

// Lists the member named, or else every tape, disk and snapshot member in the
// archive's order, each read up to limit bytes. A refused archive or member
// leaves "Disk read error!" and its reason in state, and the other members
// are listed; failedName becomes the name for the reason line of the last
// failure (typed + ":" + the member's name).
void listArchive(ListingState& state, std::string_view shownName, std::span<const std::uint8_t> bytes,
                 std::string_view member, std::size_t limit, std::string& failedName);

}  // namespace zx::caslst
