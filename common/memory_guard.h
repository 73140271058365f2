// SPDX-License-Identifier: GPL-3.0-or-later
// Large buffers a tool asks for where its own message says when there is no
// room: a request the heap cannot meet answers no buffer instead of ending
// the program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

namespace zx {

// size bytes, uninitialised; empty when the heap (or the test seam's largest
// free block) has no room for them.
std::unique_ptr<std::uint8_t[]> allocateBuffer(std::size_t size);

// Seam for tests: pretend the heap's largest free block has this size.
void setLargestFreeBlockForTesting(std::optional<std::size_t> size);

}  // namespace zx
