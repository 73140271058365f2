// SPDX-License-Identifier: GPL-3.0-or-later
// The .SEM ("SPECEMU") writer, beside its reader: the layout lives in sem.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "snapshot/snapshot.h"

namespace zx {

constexpr std::size_t kSemFileSize = 49192;

// Writes the signature, the RAM and the register block.
void writeSem(const Snapshot& snapshot, std::span<std::uint8_t, kSemFileSize> target);

}  // namespace zx
