// .SNA ("JPP"): 27-byte header, the program counter on the Spectrum stack.
#include "snapshot/read_file.h"

namespace zx {

namespace {

constexpr std::string_view kExtension = ".SNA";
constexpr std::size_t kRamBase = 27;
constexpr std::size_t kFileSize = kRamBase + kRamSize;
constexpr std::size_t kSp = 23;
constexpr std::size_t kPoppedPc = kFileSize;  // just behind the file's bytes
// The popped word must lie in RAM: 65532 pops from 65532 and 65533.
constexpr std::uint16_t kLowestSp = 16384;
constexpr std::uint16_t kHighestSp = 65532;

}  // namespace

bool loadSna(std::string_view name, SnapshotImage& image) {
  FileRead read = readSnapshotFile(name, kExtension, image, kFileSize);
  if (!read.ok || read.count != kFileSize) return false;
  std::uint16_t sp = wordAt(image.data(), kSp);
  if (sp < kLowestSp || sp > kHighestSp) return false;
  putWord(image.data(), kPoppedPc, wordAt(image.data(), ramOffset(kRamBase, sp)));
  putWord(image.data(), kSp, static_cast<std::uint16_t>(sp + 2));
  return true;
}

}  // namespace zx
