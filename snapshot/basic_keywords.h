// SPDX-License-Identifier: GPL-3.0-or-later
// Which keywords a snapshot's BASIC is listed in.
#pragma once

#include <cstdint>
#include <span>

#include "snapshot/snapshot.h"
#include "spectrum/keywords.h"

namespace zx {

// The 128K ROM sets bit 4 of FLAGS while 128 BASIC runs and clears it in 48
// BASIC (the Spectrum 128 ROM 0 disassembly, system variable FLAGS bit 4);
// the 48K ROM does not use the bit.
constexpr std::uint16_t kSysFlags = 23611;
constexpr std::uint8_t kFlags128Basic = 0x10;
// The system variables live in bank 5, which the view need not hold in a
// special paging mode of the +2A and +3.
constexpr unsigned kSystemVariablesBank = 5;

// The 128K's keywords for a 128K-family snapshot in 128 BASIC, else the 48K's.
inline KeywordSet keywordSetOf(const Snapshot& snapshot) {
  if (!snapshot.hasRam || !pagesBy7ffd(snapshot.machine)) return KeywordSet::spectrum48;
  const std::span<const std::uint8_t> bank = bankBytes(snapshot, kSystemVariablesBank);
  const std::uint8_t flags = bank.empty() ? ramByte(snapshot, kSysFlags) : bank[kSysFlags - kRamStart];
  return (flags & kFlags128Basic) != 0 ? KeywordSet::spectrum128 : KeywordSet::spectrum48;
}

}  // namespace zx
