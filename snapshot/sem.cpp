// .SEM ("SPECEMU"): signature, RAM, then the register block.
#include <algorithm>

#include "snapshot/read_file.h"

namespace zx {

namespace {

constexpr std::string_view kExtension = ".SEM";
constexpr std::size_t kReadSize = 49198;
// Files of these lengths are accepted; longer ones count by their first 49198 bytes.
constexpr std::size_t kAcceptedCounts[] = {49192, 49196, 49198};
constexpr std::uint8_t kSignatureLength = 5;
constexpr std::string_view kSignature = "SPEC1";

}  // namespace

bool loadSem(std::string_view name, SnapshotImage& image) {
  std::fill(image.begin(), image.begin() + kReadSize, 0);
  FileRead read = readSnapshotFile(name, kExtension, image, kReadSize);
  if (!read.ok || std::find(std::begin(kAcceptedCounts), std::end(kAcceptedCounts), read.count) ==
                      std::end(kAcceptedCounts))
    return false;
  return image[0] == kSignatureLength &&
         std::equal(kSignature.begin(), kSignature.end(), image.begin() + 1);
}

}  // namespace zx
