// SPDX-License-Identifier: GPL-3.0-or-later
// CASLST --json: one JSON object per input, on one line (JSON Lines), in
// UTF-8, written from the decoded values as the text listing is. P, V and C
// choose the parts as they do in the listing; man/caslst.1 names every field.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "caslst/lister_state.h"
#include "disk/disk.h"
#include "spectrum/basic_program.h"
#include "snapshot/snapshot.h"

namespace zx::caslst {

// A tape's object: every block, the walk ending where the listing's ends (K
// goes on past a refused block). The run's message and reason are left in
// state as the listing leaves them, and the last of them is the object's error.
void writeTapeJson(ListingState& state, std::string_view file, std::span<const std::uint8_t> tape);

// An input that gives nothing to list: its name, its format (empty: null),
// the message and the reason behind it (empty: none).
void writeFailureJson(ListingState& state, std::string_view file, std::string_view format,
                      std::string_view message, std::string_view reason);

// A disk's catalogue, each file in the shape of a tape's block; a disk that
// could not be read whole gives what was read and the reader's message as
// its error. Leaves state's message alone but for a failed write.
void writeDiskJson(ListingState& state, std::string_view file, const disk::DiskResult& result);

// A snapshot: format, machine, registers, border, and the BASIC program from
// PROG to VARS with the variables from VARS to E_LINE (without the end
// marker) under P and V, in the keyword set of the state's options. Leaves
// state's message alone but for a failed write.
void writeSnapshotJson(ListingState& state, std::string_view file, const Snapshot& snapshot);

}  // namespace zx::caslst
