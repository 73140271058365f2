// SPDX-License-Identifier: GPL-3.0-or-later
// Where a snapshot's BASIC program and its variables lie, by the system
// variables PROG, VARS and E_LINE.
#pragma once

#include <cstdint>
#include <span>

#include "snapshot/snapshot.h"

namespace zx {

constexpr std::uint16_t kSysELine = 23641;
// The byte that ends the variables in memory, at E_LINE - 1. SAVE leaves it
// out (it saves E_LINE - PROG - 1 bytes), so a tape's block holds none.
constexpr std::uint8_t kVariablesEndMarker = 0x80;

// The little-endian word at a Spectrum address of the snapshot's RAM.
inline std::uint16_t ramWord(const Snapshot& snapshot, std::uint16_t address) {
  return static_cast<std::uint16_t>(ramByte(snapshot, address) |
                                    ramByte(snapshot, static_cast<std::uint16_t>(address + 1)) << 8);
}

// The RAM from one address up to another; empty where they make no area
// (below 16384 is the ROM).
inline std::span<const std::uint8_t> ramArea(const Snapshot& snapshot, std::uint16_t from, std::uint16_t to) {
  if (from < kRamStart || to < from) return {};
  return std::span<const std::uint8_t>(snapshot.ram).subspan(from - kRamStart, to - from);
}

// The variables as a tape would hold them: without the end marker.
inline std::span<const std::uint8_t> withoutEndMarker(std::span<const std::uint8_t> variables) {
  if (!variables.empty() && variables.back() == kVariablesEndMarker) return variables.first(variables.size() - 1);
  return variables;
}

struct BasicArea {
  std::uint16_t prog, vars, eLine;
  // Below the RAM the pointers point into the ROM: no BASIC area at all.
  bool ordered() const { return kRamStart <= prog && prog <= vars && vars <= eLine; }
};

inline BasicArea basicArea(const Snapshot& snapshot) {
  return {ramWord(snapshot, kSysProg), ramWord(snapshot, kSysVars), ramWord(snapshot, kSysELine)};
}

}  // namespace zx
