// SPDX-License-Identifier: GPL-3.0-or-later
// .SP in its two kinds: "SPECTRUM" with a signed 38-byte header, "VGASPEC"
// with the same header less its first six bytes.
#include "snapshot/reader_support.h"

#include <cstring>

namespace zx {

namespace {

constexpr std::size_t kSignature = 0;    // the letters "SP"
constexpr std::size_t kBlockLength = 2;  // must be 49152
constexpr std::size_t kBlockStart = 4;   // must be 16384
constexpr std::size_t kSignedHeader = 6;
constexpr std::size_t kSpectrumFileSize = 38 + kRamSize;
constexpr std::size_t kVgaspecFileSize = 32 + kRamSize;

// The register header, counted from the end of the signed part.
constexpr std::size_t kBc = 0;
constexpr std::size_t kDe = 2;
constexpr std::size_t kHl = 4;
constexpr std::size_t kAf = 6;
constexpr std::size_t kIx = 8;
constexpr std::size_t kIy = 10;
constexpr std::size_t kBcAlt = 12;
constexpr std::size_t kDeAlt = 14;
constexpr std::size_t kHlAlt = 16;
constexpr std::size_t kAfAlt = 18;
constexpr std::size_t kR = 20;
constexpr std::size_t kI = 21;
constexpr std::size_t kSp = 22;
constexpr std::size_t kPc = 24;
constexpr std::size_t kBorder = 28;
constexpr std::size_t kStatus = 30;  // bit 0 IFF1, bit 1 set for IM 2 (else IM 1), bit 2 IFF2
constexpr std::size_t kRam = 32;

constexpr std::uint8_t kStatusIff1 = 0x01;
constexpr std::uint8_t kStatusIm2 = 0x02;
constexpr std::uint8_t kStatusIff2 = 0x04;

bool hasSignature(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= kSignedHeader && bytes[kSignature] == 'S' && bytes[kSignature + 1] == 'P';
}

// The header behind the signed part (at 6 in a "SPECTRUM" file, at 0 in a "VGASPEC" one).
void readFrom(std::span<const std::uint8_t> h, SnapshotFormat format, Snapshot& out) {
  startSnapshot(out, format);
  Z80Registers& r = out.registers;
  r.bc = wordAt(h, kBc);
  r.de = wordAt(h, kDe);
  r.hl = wordAt(h, kHl);
  r.af = wordAt(h, kAf);
  r.ix = wordAt(h, kIx);
  r.iy = wordAt(h, kIy);
  r.bcAlt = wordAt(h, kBcAlt);
  r.deAlt = wordAt(h, kDeAlt);
  r.hlAlt = wordAt(h, kHlAlt);
  r.afAlt = wordAt(h, kAfAlt);
  r.r = h[kR];
  r.i = h[kI];
  r.sp = wordAt(h, kSp);
  r.pc = wordAt(h, kPc);
  std::uint8_t status = h[kStatus];
  r.iff1 = (status & kStatusIff1) != 0;
  r.iff2 = (status & kStatusIff2) != 0;
  r.interruptMode = (status & kStatusIm2) ? 2 : 1;
  out.storedBorder = h[kBorder] & 7;
  std::memcpy(out.ram.data(), h.data() + kRam, kRamSize);
  banksFromView(out);
}

}  // namespace

// A file that begins as a "SPECTRUM" one is one, whatever its size; else the
// size tells.
bool claimsSpectrumSp(std::span<const std::uint8_t> bytes) {
  return (hasSignature(bytes) && wordAt(bytes, kBlockLength) == kRamSize &&
          wordAt(bytes, kBlockStart) == kRamStart) ||
         bytes.size() == kSpectrumFileSize;
}

// Longer files pass: only the first bytes are used.
Status readSpectrumSp(std::span<const std::uint8_t> bytes, Snapshot& out) {
  if (bytes.size() < kSpectrumFileSize) return sizeRefused("wrong size", SnapshotFormat::SpectrumSp, bytes.size());
  if (!hasSignature(bytes)) return failed("bad signature");
  if (wordAt(bytes, kBlockLength) != kRamSize || wordAt(bytes, kBlockStart) != kRamStart)
    return failed("bad header");
  readFrom(bytes.subspan(kSignedHeader), SnapshotFormat::SpectrumSp, out);
  return succeeded();
}

Status readVgaspecSp(std::span<const std::uint8_t> bytes, Snapshot& out) {
  if (bytes.size() < kVgaspecFileSize) return sizeRefused("wrong size", SnapshotFormat::VgaspecSp, bytes.size());
  readFrom(bytes, SnapshotFormat::VgaspecSp, out);
  return succeeded();
}

}  // namespace zx
