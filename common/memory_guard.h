// Large buffers taken without risk: a request the heap cannot meet answers
// false instead of ending the program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace zx {

// pointer is left as it was when the block is larger than the heap's largest
// free one, and empty when the allocation fails.
bool guardedGetMem(std::uint8_t*& pointer, std::size_t size);
// Releases the block once: the pointer is emptied, so a second call does nothing.
void guardedFreeMem(std::uint8_t*& pointer, std::size_t size);

// Seam for tests: pretend the heap's largest free block has this size.
void setLargestFreeBlockForTesting(std::optional<std::size_t> size);

}  // namespace zx
