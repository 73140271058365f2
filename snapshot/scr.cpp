// .SCR: a bare screen dump of exactly 6912 bytes.
#include "snapshot/read_file.h"

namespace zx {

namespace {
constexpr std::string_view kExtension = ".SCR";
constexpr std::uint8_t kLoaded = 0;
constexpr std::uint8_t kReadFailed = 1;
constexpr std::uint8_t kWrongLength = 2;
}  // namespace

std::uint8_t loadScr(std::string_view name, SnapshotImage& image) {
  Text fileName(name);
  addDefaultExtension(fileName, kExtension);
  std::uint64_t length = 0;
  if (!fileLength(fileName, length)) return kReadFailed;
  if (length != kScreenSize) return kWrongLength;
  FileRead read = readFilePrefix(fileName, image.data(), kScreenSize);
  return read.ok && read.count == kScreenSize ? kLoaded : kReadFailed;
}

}  // namespace zx
