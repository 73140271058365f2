// Which keywords a snapshot's BASIC is listed in.
#pragma once

#include <cstdint>

#include "snapshot/snapshot.h"
#include "spectrum/keywords.h"

namespace zx {

constexpr std::uint16_t kSysFlags = 23611;
// FLAGS bit 4: the 128K editor runs (128 BASIC), not the 48K BASIC a 128K can switch to.
constexpr std::uint8_t kFlags128Basic = 0x10;

// The 128K's keywords for a 128K-family snapshot in 128 BASIC, else the 48K's.
inline KeywordSet keywordSetOf(const Snapshot& snapshot) {
  if (!snapshot.hasRam || !pagesBy7ffd(snapshot.machine)) return KeywordSet::spectrum48;
  return (ramByte(snapshot, kSysFlags) & kFlags128Basic) != 0 ? KeywordSet::spectrum128 : KeywordSet::spectrum48;
}

}  // namespace zx
