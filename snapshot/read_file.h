// The common first steps of every fixed-size reader.
#pragma once

#include <cstddef>
#include <string_view>

#include "common/files.h"
#include "snapshot/snapshot.h"

namespace zx {

// Adds the format's extension when the name has none and reads at most
// maxBytes of the file into the image from offset 0.
FileRead readSnapshotFile(std::string_view name, std::string_view extension,
                          SnapshotImage& image, std::size_t maxBytes);

// Image offset of Spectrum address a in a RAM image starting at base.
constexpr std::size_t ramOffset(std::size_t base, std::uint16_t address) {
  return base + (address - kRamStart);
}

}  // namespace zx
