// SPDX-License-Identifier: GPL-3.0-or-later
// readSzx over any bytes: libFuzzer's input is the whole file, in a heap block
// of its exact size, so a read past the file's end is caught.
#include <algorithm>
#include <cstdint>
#include <span>

#include "fuzz/check.h"
#include "snapshot/snapshot.h"

namespace {

constexpr std::size_t kMachineId = 6;

// The ids read, each with the RAM banks its machine has.
bool takenId(std::uint8_t id) { return id <= 5 || (id >= 7 && id <= 10) || id == 15; }
bool is128KFamilyId(std::uint8_t id) { return (id >= 2 && id <= 5) || id == 7 || id == 10; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zx::Snapshot snap;
  zx::Status e = zx::readSzx(std::span<const std::uint8_t>(data, size), snap);
  ZX_FUZZ_EXPECT(e.ok || !e.reason.empty());
  if (!e) return 0;
  // A sound file names a machine the view can be built for, and says so.
  ZX_FUZZ_EXPECT(size > kMachineId);
  const std::uint8_t id = data[kMachineId];
  ZX_FUZZ_EXPECT(takenId(id));
  ZX_FUZZ_EXPECT(zx::pagesBy7ffd(snap.machine) == is128KFamilyId(id));
  ZX_FUZZ_EXPECT(snap.format == zx::SnapshotFormat::Szx && snap.hasRam);
  ZX_FUZZ_EXPECT(!snap.storedBorder || *snap.storedBorder <= 7);
  ZX_FUZZ_EXPECT(zx::pagesBy7ffd(snap.machine) || snap.last7ffd == 0);
  ZX_FUZZ_EXPECT(zx::pagesBy1ffd(snap.machine) || snap.last1ffd == 0);
  // Only banks of the machine are held, and the view is made of held banks.
  ZX_FUZZ_EXPECT((snap.heldBanks & ~zx::machineBanks(snap.machine)) == 0);
  for (std::size_t slot = 0; slot < 3; ++slot) {
    const std::uint8_t* place = snap.ram.data() + slot * zx::kBankSize;
    bool found = snap.machine == zx::Machine::Spectrum16K && slot > 0;
    for (unsigned bank = 0; bank < zx::kMaxBanks && !found; ++bank) {
      std::span<const std::uint8_t> held = zx::bankBytes(snap, bank);
      found = !held.empty() && std::equal(held.begin(), held.end(), place);
    }
    ZX_FUZZ_EXPECT(found);
  }
  return 0;
}
