// SPDX-License-Identifier: GPL-3.0-or-later
// The .TRD image: a TR-DOS disk sector by sector, logical track after
// logical track (on two sides the sides alternate), 16 sectors of 256 bytes.
// Layouts from the public descriptions "TR-DOS filesystem" (Sinclair Wiki)
// and "TRD disk image format" (zx-modules.de file formats).
#include <algorithm>
#include <string>

#include "disk/bytes.h"
#include "disk/disk.h"
#include "disk/trdos_entry.h"

namespace zx::disk {
namespace {

using trdos::kSectorSize;

constexpr std::size_t kSectorsPerTrack = 16;
constexpr std::size_t kTrackSize = kSectorsPerTrack * kSectorSize;
constexpr std::size_t kCatalogueEntries = 128;     // 8 sectors of 16 entries of 16 bytes
constexpr std::size_t kEntrySize = 16;
constexpr std::size_t kStartSectorOffset = 14;
constexpr std::size_t kStartTrackOffset = 15;
constexpr std::uint8_t kEndOfCatalogue = 0;
constexpr std::uint8_t kDeletedMark = 1;

// The disk information sector: the 9th of track 0.
constexpr std::size_t kInfoSector = 8 * kSectorSize;
constexpr std::size_t kInfoEnd = kInfoSector + kSectorSize;
constexpr std::size_t kDiskTypeOffset = kInfoSector + 227;
constexpr std::size_t kFileCountOffset = kInfoSector + 228;
constexpr std::size_t kFreeSectorsOffset = kInfoSector + 229;
constexpr std::size_t kTrDosIdOffset = kInfoSector + 231;
constexpr std::uint8_t kTrDosId = 16;
constexpr std::size_t kDeletedCountOffset = kInfoSector + 244;
constexpr std::size_t kLabelOffset = kInfoSector + 245;
constexpr std::size_t kLabelSize = 8;

struct Geometry {
  std::uint8_t diskType;
  std::size_t tracks;  // logical tracks: tracks per side times sides
};
constexpr Geometry kGeometries[] = {
    {0x16, 160},  // 80 tracks, 2 sides
    {0x17, 80},   // 40 tracks, 2 sides
    {0x18, 80},   // 80 tracks, 1 side
    {0x19, 40},   // 40 tracks, 1 side
};
// An unknown disk type: the largest disk, so no file is refused for it.
constexpr std::size_t kLargestDisk = 160 * kTrackSize;

std::size_t diskSize(std::uint8_t type) {
  for (const Geometry& g : kGeometries)
    if (g.diskType == type) return g.tracks * kTrackSize;
  return kLargestDisk;
}

// A name of printable bytes and a type letter; a catalogue of garbage has
// neither.
bool looksLikeEntry(std::span<const std::uint8_t> entry) {
  for (std::size_t i = 0; i <= trdos::kTypeOffset; ++i)
    if (entry[i] < 32) return false;
  return entry[kStartSectorOffset] < kSectorsPerTrack;
}

}  // namespace

bool looksLikeTrd(std::span<const std::uint8_t> image) {
  if (image.size() < kInfoEnd || image[kTrDosIdOffset] != kTrDosId) return false;
  for (const Geometry& g : kGeometries)
    if (g.diskType == image[kDiskTypeOffset]) return true;
  return false;
}

DiskResult readTrd(std::span<const std::uint8_t> image) {
  if (image.size() < kInfoEnd)
    return refused(DiskFormat::trd, DiskError::tooShort, "the image ends before the TR-DOS disk information sector");
  DiskResult result = emptyDisk(DiskFormat::trd);
  Disk& disk = result.disk;
  disk.fileCount = image[kFileCountOffset];
  disk.deletedCount = image[kDeletedCountOffset];
  disk.freeBytes = static_cast<std::uint32_t>(wordAt(image, kFreeSectorsOffset) * kSectorSize);
  disk.label.emplace(reinterpret_cast<const char*>(image.data()) + kLabelOffset, kLabelSize);
  const std::size_t size = diskSize(image[kDiskTypeOffset]);

  for (std::size_t i = 0; i < kCatalogueEntries; ++i) {
    const auto raw = image.subspan(i * kEntrySize, kEntrySize);
    if (raw[0] == kEndOfCatalogue) break;
    if (raw[0] == kDeletedMark) continue;
    DiskEntry entry = trdos::decodeHeader(raw);
    const std::size_t start = (std::size_t{raw[kStartTrackOffset]} * kSectorsPerTrack + raw[kStartSectorOffset]) * kSectorSize;
    if (!looksLikeEntry(raw)) {
      entry.reason = "catalogue entry of garbage";
    } else if (start >= image.size()) {
      entry.reason = "the catalogue points outside the image";
    } else if (start < kTrackSize || start >= size) {
      // Track 0 holds the catalogue; past the disk's last track is no disk.
      entry.reason = "the catalogue points outside the disk's files";
    } else {
      // A file ends where the disk ends even when the image goes on.
      const std::size_t end = std::min(size, image.size());
      trdos::takeData(entry, image.subspan(start, end - start));
    }
    disk.entries.push_back(std::move(entry));
  }
  return result;
}

}  // namespace zx::disk
