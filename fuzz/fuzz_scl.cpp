// SPDX-License-Identifier: GPL-3.0-or-later
// The .SCL reader on any bytes: at most the 255 files its count byte names.
#include "disk_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return zx::disk::fuzz::runReader(data, size, zx::disk::DiskFormat::scl, 255);
}
