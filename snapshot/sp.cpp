// .SP in its two kinds: "SPECTRUM" with a signed 38-byte header, "VGASPEC" with 32 bytes.
#include "snapshot/read_file.h"

namespace zx {

namespace {

constexpr std::string_view kExtension = ".SP";
constexpr std::size_t kSpectrumFileSize = 38 + kRamSize;
constexpr std::size_t kVgaspecFileSize = 32 + kRamSize;
constexpr std::size_t kSignature = 0;        // the letters "SP"
constexpr std::size_t kBlockLength = 2;      // must be 49152
constexpr std::size_t kBlockStart = 4;       // must be 16384

}  // namespace

bool loadSp(std::string_view name, SnapshotImage& image) {
  FileRead read = readSnapshotFile(name, kExtension, image, kSpectrumFileSize);
  return read.ok && read.count == kSpectrumFileSize && image[kSignature] == 'S' &&
         image[kSignature + 1] == 'P' && wordAt(image.data(), kBlockLength) == kRamSize &&
         wordAt(image.data(), kBlockStart) == kRamStart;
}

bool loadVgaspec(std::string_view name, SnapshotImage& image) {
  FileRead read = readSnapshotFile(name, kExtension, image, kVgaspecFileSize);
  return read.ok && read.count == kVgaspecFileSize;
}

}  // namespace zx
