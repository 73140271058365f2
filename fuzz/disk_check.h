// SPDX-License-Identifier: GPL-3.0-or-later
// What the disk harnesses check of a reader's result on any bytes: the
// catalogue is bounded, every file's data lies in the image (or, gathered,
// costs no more than the image), a sound entry holds its length, and a
// failure says why.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "check.h"
#include "disk/disk.h"

namespace zx::disk::fuzz {

inline void checkDisk(std::span<const std::uint8_t> image, const DiskResult& r, DiskFormat format,
                      std::size_t maxEntries) {
  ZX_FUZZ_EXPECT(r.disk.format == format);
  ZX_FUZZ_EXPECT(r.ok() == r.message.empty());
  ZX_FUZZ_EXPECT(r.disk.entries.size() <= maxEntries);
  std::size_t gathered = 0;
  for (const DiskEntry& e : r.disk.entries) {
    const std::span<const std::uint8_t> data = e.data();
    if (format == DiskFormat::plus3Dsk) {
      gathered += data.size();
    } else if (!data.empty()) {
      ZX_FUZZ_EXPECT(data.data() >= image.data() && data.data() + data.size() <= image.data() + image.size());
    }
    if (e.reason.empty()) ZX_FUZZ_EXPECT(data.size() == e.length);
    ZX_FUZZ_EXPECT(e.kind <= EntryKind::other);
  }
  ZX_FUZZ_EXPECT(gathered <= image.size());
  // Detection and names never fail on the same bytes.
  if (const auto detected = detectDiskFormat(image)) ZX_FUZZ_EXPECT(!diskFormatName(*detected).empty());
}

// The input in an exact-size heap copy, read by one reader and checked.
inline int runReader(const std::uint8_t* data, std::size_t size, DiskFormat format, std::size_t maxEntries) {
  std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[size ? size : 1]);
  std::copy(data, data + size, copy.get());
  const std::span<const std::uint8_t> image(copy.get(), size);
  checkDisk(image, readDisk(format, image), format, maxEntries);
  return 0;
}

}  // namespace zx::disk::fuzz
