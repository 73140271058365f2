// SPDX-License-Identifier: GPL-3.0-or-later
// .SEM ("SPECEMU"): a signature, the RAM, then a register block of words.
#include "snapshot/sem.h"

#include <algorithm>
#include <cstring>

#include "snapshot/reader_support.h"

namespace zx {

namespace {

constexpr std::uint8_t kSignatureLength = 5;  // byte 0, then the text
constexpr std::string_view kSignature = "SPEC1";
constexpr std::size_t kRam = 6;
// The register block: every value a word, I, R, IFF1, IFF2 and IM widened.
constexpr std::size_t kAf = 49158;
constexpr std::size_t kBc = 49160;
constexpr std::size_t kDe = 49162;
constexpr std::size_t kHl = 49164;
constexpr std::size_t kAfAlt = 49166;
constexpr std::size_t kBcAlt = 49168;
constexpr std::size_t kDeAlt = 49170;
constexpr std::size_t kHlAlt = 49172;
constexpr std::size_t kPc = 49174;
constexpr std::size_t kSp = 49176;
constexpr std::size_t kIx = 49178;
constexpr std::size_t kIy = 49180;
constexpr std::size_t kI = 49182;
constexpr std::size_t kR = 49184;
constexpr std::size_t kIff1 = 49186;
constexpr std::size_t kIff2 = 49188;
constexpr std::size_t kIm = 49190;
static_assert(kIm + 2 == kSemFileSize);
// Files of 49196 bytes, and of 49198 or more, carry bytes behind the block
// that are not interpreted.
constexpr std::size_t kLongerSize = 49196;
constexpr std::size_t kLongestSize = 49198;

bool isSigned(std::span<const std::uint8_t> bytes) {
  return bytes[0] == kSignatureLength &&
         std::equal(kSignature.begin(), kSignature.end(), bytes.begin() + 1);
}

}  // namespace

Status readSem(std::span<const std::uint8_t> bytes, Snapshot& out) {
  std::size_t size = bytes.size();
  if (size != kSemFileSize && size != kLongerSize && size < kLongestSize)
    return sizeRefused("wrong size", SnapshotFormat::Sem, bytes.size());
  if (!isSigned(bytes)) return failed("bad signature");
  startSnapshot(out, SnapshotFormat::Sem);
  std::memcpy(out.ram.data(), bytes.data() + kRam, kRamSize);
  Z80Registers& r = out.registers;
  r.af = wordAt(bytes, kAf);
  r.bc = wordAt(bytes, kBc);
  r.de = wordAt(bytes, kDe);
  r.hl = wordAt(bytes, kHl);
  r.afAlt = wordAt(bytes, kAfAlt);
  r.bcAlt = wordAt(bytes, kBcAlt);
  r.deAlt = wordAt(bytes, kDeAlt);
  r.hlAlt = wordAt(bytes, kHlAlt);
  r.pc = wordAt(bytes, kPc);
  r.sp = wordAt(bytes, kSp);
  r.ix = wordAt(bytes, kIx);
  r.iy = wordAt(bytes, kIy);
  r.i = bytes[kI];
  r.r = bytes[kR];
  r.iff1 = wordAt(bytes, kIff1) != 0;
  r.iff2 = wordAt(bytes, kIff2) != 0;
  r.interruptMode = bytes[kIm];
  banksFromView(out);
  return succeeded();
}

void writeSem(const Snapshot& snapshot, std::span<std::uint8_t, kSemFileSize> target) {
  std::uint8_t* t = target.data();
  t[0] = kSignatureLength;
  std::copy(kSignature.begin(), kSignature.end(), t + 1);
  std::memcpy(t + kRam, snapshot.ram.data(), kRamSize);
  const Z80Registers& r = snapshot.registers;
  putWord(t, kAf, r.af);
  putWord(t, kBc, r.bc);
  putWord(t, kDe, r.de);
  putWord(t, kHl, r.hl);
  putWord(t, kAfAlt, r.afAlt);
  putWord(t, kBcAlt, r.bcAlt);
  putWord(t, kDeAlt, r.deAlt);
  putWord(t, kHlAlt, r.hlAlt);
  putWord(t, kPc, r.pc);
  putWord(t, kSp, r.sp);
  putWord(t, kIx, r.ix);
  putWord(t, kIy, r.iy);
  putWord(t, kI, r.i);
  putWord(t, kR, r.r);
  putWord(t, kIff1, r.iff1);
  putWord(t, kIff2, r.iff2);
  putWord(t, kIm, r.interruptMode);
}

}  // namespace zx
