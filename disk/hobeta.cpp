// SPDX-License-Identifier: GPL-3.0-or-later
// The Hobeta single file (.$B, .$C, .$#, .!B, ...): one TR-DOS file behind a
// 17-byte header, the catalogue entry without its start sector and track,
// a sector count word whose high byte is the count, and a checksum word.
// Layout from the public descriptions of the Hobeta format (TR-DOS file
// formats on the Sinclair Wiki and the zx-modules.de file formats).
#include <string>

#include "disk/bytes.h"
#include "disk/disk.h"
#include "disk/trdos_entry.h"

namespace zx::disk {
namespace {

constexpr std::size_t kSectorCountOffset = 14;  // the high byte of the word at 13
constexpr std::size_t kChecksumOffset = 15;
constexpr std::size_t kHeaderSize = 17;
// The checksum: 257 times each of the first 15 bytes plus its offset, summed
// in 16 bits; the offsets 0 to 14 add up to 105.
constexpr unsigned kChecksumFactor = 257;
constexpr unsigned kChecksumBias = 105;

std::uint16_t checksum(std::span<const std::uint8_t> header) {
  unsigned sum = 0;
  for (std::size_t i = 0; i < kChecksumOffset; ++i) sum += header[i];
  return static_cast<std::uint16_t>(sum * kChecksumFactor + kChecksumBias);
}

}  // namespace

bool looksLikeHobeta(std::span<const std::uint8_t> image) {
  return image.size() >= kHeaderSize && checksum(image) == wordAt(image, kChecksumOffset);
}

DiskResult readHobeta(std::span<const std::uint8_t> image) {
  if (image.size() < kHeaderSize)
    return refused(DiskFormat::hobeta, DiskError::tooShort, "the image ends inside the Hobeta header");
  DiskResult result = emptyDisk(DiskFormat::hobeta);
  Disk& disk = result.disk;
  // The 14-byte TR-DOS header, its sector count taken from the count word.
  std::uint8_t header[trdos::kHeaderSize];
  std::copy(image.begin(), image.begin() + trdos::kSectorCountOffset, header);
  header[trdos::kSectorCountOffset] = image[kSectorCountOffset];
  DiskEntry entry = trdos::decodeHeader(header);
  trdos::takeData(entry, image.subspan(kHeaderSize));
  if (!looksLikeHobeta(image)) entry.reason = "the Hobeta header checksum does not match";
  disk.fileCount = 1;
  disk.entries.push_back(std::move(entry));
  return result;
}

}  // namespace zx::disk
