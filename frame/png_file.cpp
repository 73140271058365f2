// SPDX-License-Identifier: GPL-3.0-or-later
#include "frame/png_file.h"

#include <vector>

#include "common/filename.h"
#include "common/files.h"
#include "frame/input_file.h"

namespace zx {

Status writePngFile(std::string_view name, const IndexedImage& image, int scale) {
  std::vector<std::uint8_t> png;
  if (!encodePng(image, scale, png)) return failed();
  return writeFileAtomic(name, png.data(), png.size());
}

Status noDisplayReason(const Display* shown, std::string_view imageOf) {
  const std::string driver = shown != nullptr ? shown->driverFailure() : std::string();
  std::string reason = "no display";
  if (!driver.empty()) reason.append(": ").append(driver);
  return failed(reason.append("; --png FILE writes ").append(imageOf).append(" as an image"));
}

Status imageFolderReason(std::string_view folder) {
  // Not std::filesystem: it brings the C++ locales, set up in every run.
  if (isFolder(folder)) return succeeded();
  return failed("with several inputs --png names an existing folder");
}

std::string imageInFolder(std::string_view folder, std::string_view inputPath, std::string_view suffix) {
  const std::string_view name = lastPathComponent(inputPath);
  std::string image(folder);
  if (!image.ends_with('/')) image.push_back('/');
  return image.append(name).append(suffix);
}

Status imageTargetReason(std::string_view pngName, std::string_view inputPath, std::string_view archivePath) {
  if (!namesInput(pngName, inputPath) && (archivePath.empty() || !namesInput(pngName, archivePath)))
    return succeeded();
  return failed("the image would replace the input file; name another file");
}

}  // namespace zx
