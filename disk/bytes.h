// SPDX-License-Identifier: GPL-3.0-or-later
// What the readers share: little-endian fields of an image, read at named
// offsets (the caller has checked that the bytes are there), and the start
// of a result.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/text.h"
#include "disk/disk.h"

namespace zx::disk {

// A reader's result before anything is read.
inline DiskResult emptyDisk(DiskFormat format) {
  DiskResult result;
  result.disk.format = format;
  return result;
}
// An image the reader cannot take: why, in words.
inline DiskResult refused(DiskFormat format, DiskError error, std::string message) {
  DiskResult result = emptyDisk(format);
  result.error = error;
  result.message = std::move(message);
  return result;
}

inline std::uint32_t longWord(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(wordAt(b, at)) | static_cast<std::uint32_t>(wordAt(b, at + 2)) << 16;
}
inline bool startsWith(std::span<const std::uint8_t> b, std::string_view text) {
  if (b.size() < text.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (b[i] != static_cast<std::uint8_t>(text[i])) return false;
  return true;
}

}  // namespace zx::disk
