// readSzx over any bytes: libFuzzer's input is the whole file, in a heap block
// of its exact size, so a read past the file's end is caught.
#include <cstdint>
#include <span>

#include "fuzz/check.h"
#include "snapshot/snapshot.h"

namespace {

constexpr std::size_t kMachineId = 6;

bool is48KId(std::uint8_t id) { return id == 1 || id == 15; }
bool is128KId(std::uint8_t id) { return id == 2 || id == 3 || id == 7; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zx::Snapshot snap;
  zx::SnapshotError e = zx::readSzx(std::span<const std::uint8_t>(data, size), snap);
  ZX_FUZZ_EXPECT(!zx::snapshotErrorText(e).empty());
  if (e != zx::SnapshotError::None) return 0;
  // A sound file names a machine the view can be built for, and says so.
  ZX_FUZZ_EXPECT(size > kMachineId);
  const std::uint8_t id = data[kMachineId];
  ZX_FUZZ_EXPECT(is48KId(id) || is128KId(id));
  ZX_FUZZ_EXPECT((snap.machine == zx::Machine::Spectrum128K) == is128KId(id));
  ZX_FUZZ_EXPECT(snap.format == zx::SnapshotFormat::Szx && snap.hasRam);
  ZX_FUZZ_EXPECT(!snap.storedBorder || *snap.storedBorder <= 7);
  ZX_FUZZ_EXPECT(snap.machine == zx::Machine::Spectrum128K || snap.last7ffd == 0);
  return 0;
}
