// SPDX-License-Identifier: GPL-3.0-or-later
// The +3 .DSK reader on any bytes: no more files than 32-byte directory
// entries fit in the image, no more gathered data than the image holds.
#include "disk_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return zx::disk::fuzz::runReader(data, size, zx::disk::DiskFormat::plus3Dsk, size / 32);
}
