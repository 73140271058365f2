// .SNA ("JPP"): a 27-byte header, then the RAM; the program counter waits on
// the Spectrum stack.
#include "snapshot/reader_support.h"

#include <cstring>

namespace zx {

namespace {

constexpr std::size_t kI = 0;
constexpr std::size_t kHlAlt = 1;
constexpr std::size_t kDeAlt = 3;
constexpr std::size_t kBcAlt = 5;
constexpr std::size_t kAfAlt = 7;
constexpr std::size_t kHl = 9;
constexpr std::size_t kDe = 11;
constexpr std::size_t kBc = 13;
constexpr std::size_t kIy = 15;
constexpr std::size_t kIx = 17;
constexpr std::size_t kIff = 19;  // bit 0 IFF1, bit 2 IFF2
constexpr std::size_t kR = 20;
constexpr std::size_t kAf = 21;
constexpr std::size_t kSp = 23;  // points at the program counter
constexpr std::size_t kIm = 25;
constexpr std::size_t kBorder = 26;
constexpr std::size_t kRam = 27;
constexpr std::size_t kFileSize = kRam + kRamSize;

constexpr std::uint8_t kIff1Bit = 0x01;
constexpr std::uint8_t kIff2Bit = 0x04;
// The popped word must lie in RAM: 65532 pops from 65532 and 65533.
constexpr std::uint16_t kLowestSp = 16384;
constexpr std::uint16_t kHighestSp = 65532;

}  // namespace

// Longer files pass: only the first 49179 bytes are used.
SnapshotError readSna(std::span<const std::uint8_t> bytes, Snapshot& out) {
  if (bytes.size() < kFileSize) return SnapshotError::WrongSize;
  std::uint16_t sp = wordAt(bytes, kSp);
  if (sp < kLowestSp || sp > kHighestSp) return SnapshotError::StackOutsideRam;
  startSnapshot(out, SnapshotFormat::Sna);
  std::memcpy(out.ram.data(), bytes.data() + kRam, kRamSize);
  Z80Registers& r = out.registers;
  r.i = bytes[kI];
  r.hlAlt = wordAt(bytes, kHlAlt);
  r.deAlt = wordAt(bytes, kDeAlt);
  r.bcAlt = wordAt(bytes, kBcAlt);
  r.afAlt = wordAt(bytes, kAfAlt);
  r.hl = wordAt(bytes, kHl);
  r.de = wordAt(bytes, kDe);
  r.bc = wordAt(bytes, kBc);
  r.iy = wordAt(bytes, kIy);
  r.ix = wordAt(bytes, kIx);
  // Snapshots resumed by RETN often record only IFF2: RETN copies it to IFF1.
  r.iff1 = (bytes[kIff] & (kIff1Bit | kIff2Bit)) != 0;
  r.iff2 = (bytes[kIff] & kIff2Bit) != 0;
  r.r = bytes[kR];
  r.af = wordAt(bytes, kAf);
  r.interruptMode = bytes[kIm];
  // The program counter is popped as RETN would: the stack bytes stay in RAM.
  r.pc = wordAt(out.ram.data(), sp - kRamStart);
  r.sp = static_cast<std::uint16_t>(sp + 2);
  out.storedBorder = bytes[kBorder] & 7;
  return SnapshotError::None;
}

}  // namespace zx
