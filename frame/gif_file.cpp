// SPDX-License-Identifier: GPL-3.0-or-later
#include "frame/gif_file.h"

#include <vector>

#include "common/files.h"

namespace zx {

Status writeGifFile(std::string_view name, std::span<const IndexedImage> frames, int delayCentiseconds, int scale) {
  std::vector<std::uint8_t> gif;
  if (!encodeGif(frames, delayCentiseconds, scale, gif)) return failed();
  return writeFileAtomic(name, gif.data(), gif.size());
}

}  // namespace zx
