// SPDX-License-Identifier: GPL-3.0-or-later
// What every reader does first, and how it reads a word of the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "snapshot/snapshot.h"

namespace zx {

// Resets everything but the RAM, which every reader fills itself.
inline void startSnapshot(Snapshot& out, SnapshotFormat format) {
  out.format = format;
  out.machine = Machine::Spectrum48K;
  out.registers = {};
  out.hasRam = true;
  out.heldBanks = 0;
  out.storedBorder.reset();
  out.last7ffd = 0;
  out.last1ffd = 0;
  out.timexScld.reset();
  out.timexPaging.reset();
  out.ulaPlus.reset();
  out.z80Version = 0;
}

// The room of a bank, marked held; the caller fills all of it.
std::uint8_t* bankRoom(Snapshot& out, unsigned bank);

// Builds the view from the held banks by the machine and its paging ports:
// refused when a bank the view needs is not held.
Status buildView(Snapshot& out);

// A refusal that tells the file's size: "wrong size: the file holds 100 bytes",
// or "more than" the format's read limit less one where the file was cut there.
Status sizeRefused(std::string_view cause, SnapshotFormat format, std::size_t size);

// The banks of a 48K machine from its view, for the formats that hold only the view.
void banksFromView(Snapshot& out);

// The row rule of the two .SP kinds: whether a .SP file is of the signed kind.
bool claimsSpectrumSp(std::span<const std::uint8_t> bytes);

}  // namespace zx
