// SPDX-License-Identifier: GPL-3.0-or-later
// PICVIEW's loading screen of any bytes: as a tape, and as each disk format.
// A screen found is 6912 bytes inside the input, or inside a +3 file's
// gathered data.
#include <cstddef>
#include <cstdint>
#include <span>

#include "check.h"
#include "disk/disk.h"
#include "picview/find_screen.h"

namespace {

using namespace zx;

bool inside(ScreenBytes screen, std::span<const std::uint8_t> input) {
  return screen.data() >= input.data() && screen.data() + screen.size() <= input.data() + input.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);
  if (const auto screen = picview::findTapeScreen(input)) ZX_FUZZ_EXPECT(inside(*screen, input));
  for (disk::DiskFormat format : {disk::DiskFormat::trd, disk::DiskFormat::scl, disk::DiskFormat::hobeta,
                                  disk::DiskFormat::plus3Dsk}) {
    const disk::DiskResult read = disk::readDisk(format, input);
    if (!read.ok()) continue;
    if (const auto screen = picview::findDiskScreen(read.disk))
      ZX_FUZZ_EXPECT(format == disk::DiskFormat::plus3Dsk || inside(*screen, input));
  }
  return 0;
}
