// .SCR: a bare screen dump of exactly 6912 bytes.
#include "snapshot/reader_support.h"

#include <algorithm>
#include <cstring>

namespace zx {

SnapshotError readScr(std::span<const std::uint8_t> bytes, Snapshot& out) {
  if (bytes.size() != kScreenSize) return SnapshotError::WrongSize;
  startSnapshot(out, SnapshotFormat::Scr);
  out.hasRam = false;
  std::memcpy(out.ram.data(), bytes.data(), kScreenSize);
  std::fill(out.ram.begin() + kScreenSize, out.ram.end(), 0);
  return SnapshotError::None;
}

}  // namespace zx
