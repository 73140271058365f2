// SPDX-License-Identifier: GPL-3.0-or-later
// The .SCL image: the TR-DOS files without a disk around them. Layout from
// the public descriptions "SCL format" (Sinclair Wiki) and the question "Are
// the last 4 bytes in SCL disk image files meaningful" (Retrocomputing Stack
// Exchange): the signature, a file count, 14-byte headers, each file's
// sectors in catalogue order, then the sum of every byte before it.
#include <algorithm>
#include <string>

#include "disk/bytes.h"
#include "disk/disk.h"
#include "disk/trdos_entry.h"

namespace zx::disk {
namespace {

constexpr std::string_view kSignature = "SINCLAIR";
constexpr std::size_t kCountOffset = 8;
constexpr std::size_t kHeadersOffset = 9;
constexpr std::size_t kSumSize = 4;  // 32 bits, little-endian

}  // namespace

bool looksLikeScl(std::span<const std::uint8_t> image) {
  return image.size() >= kHeadersOffset && startsWith(image, kSignature);
}

DiskResult readScl(std::span<const std::uint8_t> image) {
  if (!looksLikeScl(image))
    return refused(DiskFormat::scl, image.size() < kHeadersOffset ? DiskError::tooShort : DiskError::notThisFormat,
                   "no SCL signature \"SINCLAIR\"");
  DiskResult result = emptyDisk(DiskFormat::scl);
  Disk& disk = result.disk;
  disk.fileCount = image[kCountOffset];
  const std::size_t dataStart = kHeadersOffset + disk.fileCount * trdos::kHeaderSize;
  if (image.size() < dataStart) {
    result.error = DiskError::cutShort;
    result.message = "the image ends inside the SCL catalogue";
  }
  std::size_t at = dataStart;
  for (std::size_t i = 0; i < disk.fileCount; ++i) {
    const std::size_t header = kHeadersOffset + i * trdos::kHeaderSize;
    if (header + trdos::kHeaderSize > image.size()) break;
    DiskEntry entry = trdos::decodeHeader(image.subspan(header, trdos::kHeaderSize));
    const std::size_t begin = std::min(at, image.size());
    trdos::takeData(entry, image.subspan(begin));
    if (at >= image.size() && entry.length > 0) entry.reason = "the catalogue points outside the image";
    at += entry.sectors * trdos::kSectorSize;
    disk.entries.push_back(std::move(entry));
  }
  if (!result.ok()) return result;
  if (image.size() < at + kSumSize) {
    // Files cut short say so themselves; the sum missing behind whole files
    // is the image's own cut.
    result.error = DiskError::cutShort;
    result.message = "the image ends before the SCL sum";
    return result;
  }
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < at; ++i) sum += image[i];
  if (sum != longWord(image, at)) disk.note = "the SCL sum does not match";
  return result;
}

}  // namespace zx::disk
