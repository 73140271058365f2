#include "common/memory_guard.h"

#include <new>

namespace zx {

namespace {

std::optional<std::size_t> gLargestFreeBlock;

}  // namespace

bool guardedGetMem(std::uint8_t*& pointer, std::size_t size) {
  if (gLargestFreeBlock && *gLargestFreeBlock < size) return false;
  pointer = new (std::nothrow) std::uint8_t[size];
  return pointer != nullptr;
}

void guardedFreeMem(std::uint8_t*& pointer, std::size_t) {
  delete[] pointer;
  pointer = nullptr;
}

void setLargestFreeBlockForTesting(std::optional<std::size_t> size) { gLargestFreeBlock = size; }

}  // namespace zx
