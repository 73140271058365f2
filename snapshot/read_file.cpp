#include "snapshot/read_file.h"

namespace zx {

FileRead readSnapshotFile(std::string_view name, std::string_view extension,
                          SnapshotImage& image, std::size_t maxBytes) {
  Text fileName(name);
  addDefaultExtension(fileName, extension);
  return readFilePrefix(fileName, image.data(), maxBytes);
}

}  // namespace zx
