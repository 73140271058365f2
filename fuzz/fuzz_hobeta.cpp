// SPDX-License-Identifier: GPL-3.0-or-later
// The Hobeta reader on any bytes: one file at most.
#include "disk_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return zx::disk::fuzz::runReader(data, size, zx::disk::DiskFormat::hobeta, 1);
}
