// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/memory_guard.h"

#include <new>

namespace zx {

namespace {

std::optional<std::size_t> gLargestFreeBlock;

}  // namespace

std::unique_ptr<std::uint8_t[]> allocateBuffer(std::size_t size) {
  if (gLargestFreeBlock && *gLargestFreeBlock < size) return nullptr;
  return std::unique_ptr<std::uint8_t[]>(new (std::nothrow) std::uint8_t[size]);
}

void setLargestFreeBlockForTesting(std::optional<std::size_t> size) { gLargestFreeBlock = size; }

}  // namespace zx
