// What the snapshot tests share: a scratch folder and an image to load into.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "snapshot/snapshot.h"
#include "snapshot/z80.h"
#include "support/snapshot_files.h"
#include "support/temp_dir.h"

namespace zx {

class LoaderTest : public ::testing::Test {
 protected:
  // Marks the image so that bytes a reader left alone can be told apart.
  static constexpr std::uint8_t kUntouched = 0xA5;

  LoaderTest() : image_(std::make_unique<SnapshotImage>()) { image_->fill(kUntouched); }

  SnapshotImage& image() { return *image_; }
  std::string put(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    dir_.write(name, bytes);
    return dir_.file(name);
  }
  // The whole tool path: clean the name, detect, load.
  bool detectAndLoad(const std::string& path, SnapshotView& view, bool allowScr = false) {
    Text name = path;
    FileNameParts parts;
    FormatCode code = detectFormat(name, parts);
    return loadSnapshot(code, name, image(), view, allowScr);
  }
  bool ramAt(std::size_t base, const test::Ram48& ram) const {
    return std::equal(ram.begin(), ram.end(), image_->begin() + static_cast<std::ptrdiff_t>(base));
  }
  std::uint16_t word(std::size_t offset) const { return wordAt(image_->data(), offset); }

  test::TempDir dir_;

 private:
  std::unique_ptr<SnapshotImage> image_;
};

inline std::vector<std::uint8_t> resized(std::vector<std::uint8_t> bytes, std::size_t size,
                                         std::uint8_t fill = 0) {
  bytes.resize(size, fill);
  return bytes;
}

}  // namespace zx
