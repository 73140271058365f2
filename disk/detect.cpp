// SPDX-License-Identifier: GPL-3.0-or-later
// Which disk format a file is: one row per format, its signature test, its
// reader and the extensions that name it.
#include <algorithm>
#include <cctype>
#include <string>

#include "disk/disk.h"

namespace zx::disk {
namespace {

struct FormatRow {
  DiskFormat format;
  std::string_view name;
  bool (*looksLike)(std::span<const std::uint8_t>);
  DiskResult (*read)(std::span<const std::uint8_t>);
  std::string_view extension;  // "" for Hobeta, whose extensions are a pattern
};

// Signatures first, the weakest last: a Hobeta checksum holds by chance
// once in 65536 files, a TRD's two bytes more often than the texts.
constexpr FormatRow kFormats[] = {
    {DiskFormat::scl, "TR-DOS SCL", &looksLikeScl, &readScl, "SCL"},
    {DiskFormat::plus3Dsk, "+3 DSK", &looksLikePlus3Dsk, &readPlus3Dsk, "DSK"},
    {DiskFormat::trd, "TR-DOS TRD", &looksLikeTrd, &readTrd, "TRD"},
    {DiskFormat::hobeta, "Hobeta", &looksLikeHobeta, &readHobeta, ""},
};

// Hobeta names its file's TR-DOS type in its extension: $B, $C, !B, ...
constexpr std::string_view kHobetaMarks = "$!";
constexpr std::size_t kHobetaExtensionSize = 2;

const FormatRow& rowOf(DiskFormat format) {
  return *std::find_if(std::begin(kFormats), std::end(kFormats), [&](const FormatRow& r) { return r.format == format; });
}

}  // namespace

std::optional<DiskFormat> detectDiskFormat(std::span<const std::uint8_t> image) {
  for (const FormatRow& row : kFormats)
    if (row.looksLike(image)) return row.format;
  return std::nullopt;
}

std::optional<DiskFormat> diskFormatForExtension(std::string_view extension) {
  std::string upper(extension);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const FormatRow& row : kFormats)
    if (!row.extension.empty() && upper == row.extension) return row.format;
  if (upper.size() == kHobetaExtensionSize && kHobetaMarks.find(upper[0]) != std::string_view::npos)
    return DiskFormat::hobeta;
  return std::nullopt;
}

DiskResult readDisk(DiskFormat format, std::span<const std::uint8_t> image) { return rowOf(format).read(image); }

std::string_view diskFormatName(DiskFormat format) { return rowOf(format).name; }

}  // namespace zx::disk
