// SPDX-License-Identifier: GPL-3.0-or-later
// .PRG ("SPECEM"): a 256-byte header, then the RAM; R, AF and PC wait on the
// Spectrum stack.
#include "snapshot/reader_support.h"

#include <cstring>

namespace zx {

namespace {

constexpr std::size_t kIy = 220;
constexpr std::size_t kIx = 222;
constexpr std::size_t kDeAlt = 224;
constexpr std::size_t kBcAlt = 226;
constexpr std::size_t kHlAlt = 228;
constexpr std::size_t kAfAlt = 230;
constexpr std::size_t kDe = 232;
constexpr std::size_t kBc = 234;
constexpr std::size_t kHl = 236;
constexpr std::size_t kInterrupts = 238;  // bit 0: interrupts enabled
constexpr std::size_t kI = 239;
constexpr std::size_t kSp = 240;  // points at the stacked values
constexpr std::size_t kRam = 256;
constexpr std::size_t kFileSize = kRam + kRamSize;

// On the stack from SP up: a byte not interpreted, R, AF, PC.
constexpr std::size_t kStackR = 1;
constexpr std::size_t kStackAf = 2;
constexpr std::size_t kStackPc = 4;
constexpr std::uint16_t kStackSize = 6;
constexpr std::uint16_t kLowestSp = 16384;
constexpr std::uint16_t kHighestSp = 65528;  // pops from 65528 to 65533

// The file stores no interrupt mode: I = 63 is the vector table of IM 2.
constexpr std::uint8_t kIm2Vector = 63;

}  // namespace

// Longer files pass: only the first 49408 bytes are used.
Status readPrg(std::span<const std::uint8_t> bytes, Snapshot& out) {
  if (bytes.size() < kFileSize) return sizeRefused("wrong size", SnapshotFormat::Prg, bytes.size());
  std::uint16_t sp = wordAt(bytes, kSp);
  if (sp < kLowestSp || sp > kHighestSp) return failed("the stack lies outside the RAM");
  startSnapshot(out, SnapshotFormat::Prg);
  std::memcpy(out.ram.data(), bytes.data() + kRam, kRamSize);
  Z80Registers& r = out.registers;
  r.iy = wordAt(bytes, kIy);
  r.ix = wordAt(bytes, kIx);
  r.deAlt = wordAt(bytes, kDeAlt);
  r.bcAlt = wordAt(bytes, kBcAlt);
  r.hlAlt = wordAt(bytes, kHlAlt);
  r.afAlt = wordAt(bytes, kAfAlt);
  r.de = wordAt(bytes, kDe);
  r.bc = wordAt(bytes, kBc);
  r.hl = wordAt(bytes, kHl);
  r.iff1 = r.iff2 = (bytes[kInterrupts] & 1) != 0;
  r.i = bytes[kI];
  r.interruptMode = r.i == kIm2Vector ? 2 : 1;
  // The popped values; the stack bytes stay in RAM.
  const std::uint8_t* stack = out.ram.data() + (sp - kRamStart);
  r.r = stack[kStackR];
  r.af = wordAt(stack, kStackAf);
  r.pc = wordAt(stack, kStackPc);
  r.sp = static_cast<std::uint16_t>(sp + kStackSize);
  banksFromView(out);
  return succeeded();
}

}  // namespace zx
