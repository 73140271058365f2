// SPDX-License-Identifier: GPL-3.0-or-later
// readSnapshot over any bytes: the first input byte picks the detected format
// (its low 3 bits, a SnapshotFormat), the rest is the file's bytes. A snapshot
// that loads is written as a .SEM and read back.
#include <cstdint>
#include <cstring>
#include <memory>

#include "fuzz/check.h"
#include "snapshot/sem.h"
#include "snapshot/snapshot.h"

namespace {

constexpr std::uint8_t kFormatBits = 0x07;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  auto detected = static_cast<zx::SnapshotFormat>(data[0] & kFormatBits);
  // An exact-size copy, so that ASan sees the file's end.
  const std::size_t length = size - 1;
  auto bytes = std::make_unique<std::uint8_t[]>(length);
  if (length > 0) std::memcpy(bytes.get(), data + 1, length);

  // Kept from run to run: a snapshot with every RAM bank is too large to
  // allocate and clear for each input. A reader must not lean on what an
  // earlier one left; ASan's redzones round globals too.
  static zx::Snapshot snapshotStore, backStore;
  zx::Snapshot* snapshot = &snapshotStore;
  zx::Status error = zx::readSnapshot(detected, {bytes.get(), length}, *snapshot);
  ZX_FUZZ_EXPECT(error.ok || !error.reason.empty());
  if (!error) return 0;

  const zx::Snapshot& s = *snapshot;
  const zx::FormatRow* row = zx::formatRow(s.format);
  ZX_FUZZ_EXPECT(row != nullptr && row->extension == zx::formatRow(detected)->extension);
  ZX_FUZZ_EXPECT(s.hasRam == (s.format != zx::SnapshotFormat::Scr));
  ZX_FUZZ_EXPECT(!s.storedBorder || *s.storedBorder < 8);
  ZX_FUZZ_EXPECT((s.z80Version != 0) == (s.format == zx::SnapshotFormat::Z80));
  ZX_FUZZ_EXPECT(s.z80Version <= 3);
  ZX_FUZZ_EXPECT(s.machine == zx::Machine::Spectrum48K || s.format == zx::SnapshotFormat::Z80 ||
                 s.format == zx::SnapshotFormat::Szx || s.format == zx::SnapshotFormat::Sna);
  if (s.format == zx::SnapshotFormat::Z80) ZX_FUZZ_EXPECT(s.registers.interruptMode <= 3);
  if (!s.hasRam) return 0;

  // What REPACKER writes, the .SEM reader reads back unchanged.
  auto sem = std::make_unique<std::uint8_t[]>(zx::kSemFileSize);
  zx::writeSem(s, std::span<std::uint8_t, zx::kSemFileSize>(sem.get(), zx::kSemFileSize));
  zx::Snapshot* back = &backStore;
  ZX_FUZZ_EXPECT(zx::readSem({sem.get(), zx::kSemFileSize}, *back).ok);
  ZX_FUZZ_EXPECT(back->ram == s.ram);
  const zx::Z80Registers& a = s.registers;
  const zx::Z80Registers& b = back->registers;
  ZX_FUZZ_EXPECT(a.af == b.af && a.bc == b.bc && a.de == b.de && a.hl == b.hl);
  ZX_FUZZ_EXPECT(a.afAlt == b.afAlt && a.bcAlt == b.bcAlt && a.deAlt == b.deAlt && a.hlAlt == b.hlAlt);
  ZX_FUZZ_EXPECT(a.ix == b.ix && a.iy == b.iy && a.sp == b.sp && a.pc == b.pc);
  ZX_FUZZ_EXPECT(a.i == b.i && a.r == b.r && a.iff1 == b.iff1 && a.iff2 == b.iff2);
  ZX_FUZZ_EXPECT(a.interruptMode == b.interruptMode);
  return 0;
}
