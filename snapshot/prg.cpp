// .PRG ("SPECEM"): 256-byte header; R, AF and PC wait on the Spectrum stack.
#include "snapshot/read_file.h"

namespace zx {

namespace {

constexpr std::string_view kExtension = ".PRG";
constexpr std::size_t kRamBase = 256;
constexpr std::size_t kFileSize = kRamBase + kRamSize;
constexpr std::size_t kSp = 240;
// Where the popped values go, behind the file's bytes.
constexpr std::size_t kPoppedAf = kFileSize;       // 49408, 49409
constexpr std::size_t kPoppedR = kFileSize + 2;    // 49410
constexpr std::size_t kPoppedSpare = kFileSize + 3;  // 49411, the uninterpreted byte
constexpr std::size_t kPoppedPc = kFileSize + 4;   // 49412, 49413
constexpr std::uint16_t kLowestSp = 16384;
constexpr std::uint16_t kHighestSp = 65528;  // pops from 65528 to 65533

}  // namespace

bool loadPrg(std::string_view name, SnapshotImage& image) {
  FileRead read = readSnapshotFile(name, kExtension, image, kFileSize);
  if (!read.ok || read.count != kFileSize) return false;
  std::uint16_t sp = wordAt(image.data(), kSp);
  if (sp < kLowestSp || sp > kHighestSp) return false;
  std::size_t stack = ramOffset(kRamBase, sp);
  image[kPoppedSpare] = image[stack];
  image[kPoppedR] = image[stack + 1];
  putWord(image.data(), kPoppedAf, wordAt(image.data(), stack + 2));
  putWord(image.data(), kPoppedPc, wordAt(image.data(), stack + 4));
  putWord(image.data(), kSp, static_cast<std::uint16_t>(sp + 6));
  return true;
}

}  // namespace zx
