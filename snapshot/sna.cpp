// SPDX-License-Identifier: GPL-3.0-or-later
// .SNA ("JPP"): a 27-byte header, then the RAM; the program counter waits on
// the Spectrum stack, except in the 128K kind, which keeps it behind the RAM.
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

// The 128K kind: the 48K file (its RAM the view: banks 5, 2 and the paged one),
// then these, then the other banks. Told by its size alone.
constexpr std::size_t kPc128 = kFileSize;  // the program counter itself, not on the stack
constexpr std::size_t kLast7ffd128 = kFileSize + 2;
constexpr std::size_t kTrDos128 = kFileSize + 3;  // TR-DOS paged in; not interpreted
constexpr std::size_t kOtherBanks128 = kTrDos128 + 1;
constexpr std::size_t kFileSize128 = kOtherBanks128 + 5 * kBankSize;  // 131103
// Bank 2 or 5 paged at 49152 stands twice in the view, so six banks follow.
constexpr std::size_t kFileSize128Six = kFileSize128 + kBankSize;  // 147487

constexpr unsigned kBanks128 = 8;
constexpr std::uint8_t kPagedBankMask = 0x07;

constexpr std::uint8_t kIff1Bit = 0x01;
constexpr std::uint8_t kIff2Bit = 0x04;
// The popped word must lie in RAM: 65532 pops from 65532 and 65533.
constexpr std::uint16_t kLowestSp = 16384;
constexpr std::uint16_t kHighestSp = 65532;

// The view's banks (5, 2, the paged one), then the others in ascending order,
// as many as the file holds: a file of the shorter size whose paged bank is 2
// or 5 lacks bank 7, one of the longer size whose paged bank is neither holds
// a spare 16K at its end.
void keep128KBanks(std::span<const std::uint8_t> bytes, Snapshot& out) {
  const unsigned paged = out.last7ffd & kPagedBankMask;
  // Bank 2 or 5 paged at 49152 as well: the copy at its fixed place is kept.
  std::memcpy(bankRoom(out, paged), out.ram.data() + 2 * kBankSize, kBankSize);
  std::memcpy(bankRoom(out, 5), out.ram.data(), kBankSize);
  std::memcpy(bankRoom(out, 2), out.ram.data() + kBankSize, kBankSize);
  std::size_t at = kOtherBanks128;
  for (unsigned bank = 0; bank < kBanks128 && at + kBankSize <= bytes.size(); ++bank) {
    if (bank == 5 || bank == 2 || bank == paged) continue;
    std::memcpy(bankRoom(out, bank), bytes.data() + at, kBankSize);
    at += kBankSize;
  }
}

}  // namespace

// A file of either 128K size is of the 128K kind; other longer files pass as
// 48K files, of which only the first 49179 bytes are used.
Status readSna(std::span<const std::uint8_t> bytes, Snapshot& out) {
  if (bytes.size() < kFileSize) return sizeRefused("wrong size", SnapshotFormat::Sna, bytes.size());
  const bool is128 = bytes.size() == kFileSize128 || bytes.size() == kFileSize128Six;
  std::uint16_t sp = wordAt(bytes, kSp);
  if (!is128 && (sp < kLowestSp || sp > kHighestSp)) return failed("the stack lies outside the RAM");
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
  out.storedBorder = bytes[kBorder] & 7;
  if (is128) {
    out.machine = Machine::Spectrum128K;
    out.last7ffd = bytes[kLast7ffd128];
    r.pc = wordAt(bytes, kPc128);
    r.sp = sp;
    keep128KBanks(bytes, out);
    return succeeded();
  }
  // The program counter is popped as RETN would: the stack bytes stay in RAM.
  r.pc = wordAt(out.ram.data(), sp - kRamStart);
  r.sp = static_cast<std::uint16_t>(sp + 2);
  banksFromView(out);
  return succeeded();
}

}  // namespace zx
