// loadSnapshot over any file: the first input byte picks the format code (and
// whether screen dumps are allowed), the rest is the file's bytes.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "fuzz/check.h"
#include "snapshot/snapshot.h"
#include "snapshot/z80.h"

namespace {

constexpr std::uint8_t kFormatCount = 8;  // 0 (unknown) to 7
constexpr std::uint8_t kAllowScrBit = 0x08;

std::string gDir;
std::string gFile;

void removeFiles() {
  if (!gFile.empty()) ::unlink(gFile.c_str());
  if (!gDir.empty()) ::rmdir(gDir.c_str());
}

// One directory per process, in memory where the machine has a tmpfs. The
// file has an extension, so that no loader adds its own.
void makeFile() {
  std::string pattern = (::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp");
  pattern += "/zxfuzz-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  gDir = pattern;
  gFile = gDir + "/INPUT.BIN";
  std::atexit(removeFiles);
}

void writeInput(const std::uint8_t* data, std::size_t size) {
  int fd = ::open(gFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) std::abort();
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n <= 0) std::abort();
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  makeFile();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  zx::FormatCode code = data[0] % kFormatCount;
  bool allowScr = (data[0] & kAllowScrBit) == 0;
  writeInput(data + 1, size - 1);

  // On the heap, so that ASan sees the image's end.
  auto image = std::make_unique<zx::SnapshotImage>();
  zx::SnapshotView view;
  if (!zx::loadSnapshot(code, gFile, *image, view, allowScr)) return 0;

  ZX_FUZZ_EXPECT(view.attributes == view.screen + zx::kScreenBitmapSize);
  ZX_FUZZ_EXPECT(view.attributes + zx::kAttributeSize <= image->size());
  ZX_FUZZ_EXPECT(view.border < 8);
  if (code == zx::kFormatScr) {
    ZX_FUZZ_EXPECT(!view.ram.has_value());
  } else {
    ZX_FUZZ_EXPECT(view.ram.has_value() && *view.ram + zx::kRamSize <= zx::kSnapshotFileArea);
  }
  if (code == zx::kFormatZ80) {
    zx::Z80Info info = zx::readZ80Info(*image);
    ZX_FUZZ_EXPECT(info.version >= 1 && info.version <= 3);
    ZX_FUZZ_EXPECT(info.interruptMode <= 3);
  }
  return 0;
}
