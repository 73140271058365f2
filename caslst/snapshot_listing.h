// SPDX-License-Identifier: GPL-3.0-or-later
// CASLST over a snapshot: its FILE: line, one line naming format, machine and
// the BASIC area, then the program and the variables as a tape would list them.
#pragma once

#include <functional>
#include <string_view>

#include "caslst/lister_state.h"
#include "snapshot/snapshot.h"

namespace zx::caslst {

// Whether the typed name's extension is one of the snapshot formats (a .SCR,
// a screen without BASIC, is not).
bool listsAsSnapshot(std::string_view typed);

// "SNAPSHOT Z80  48K  Len=   312  PRG=   245": Len counts PROG to E_LINE, as
// a program's data block on tape would, PRG the program alone (PROG to VARS).
Text snapshotLine(const Snapshot& snapshot);

// Reads the snapshot as the snapshot tools do and lists it under shownName;
// a refusal leaves its message and reason in state and lists nothing.
void listSnapshot(ListingState& state, std::string_view typed, std::string_view shownName);
// The same with the snapshot that load gives (a member of an archive open already).
void listSnapshot(ListingState& state, std::string_view typed, std::string_view shownName,
                  const std::function<Status(Snapshot&)>& load);

}  // namespace zx::caslst
