#include "frame/png_file.h"

#include <vector>

#include "common/files.h"

namespace zx {

Status writePngFile(std::string_view name, const IndexedImage& image, int scale) {
  std::vector<std::uint8_t> png;
  if (!encodePng(image, scale, png)) return failed();
  return writeFileAtomic(name, png.data(), png.size());
}

}  // namespace zx
