// .Z80 versions 1 to 3: a 30-byte header, then 48K of memory (version 1) or an
// extra header and 16K pages, run-length packed.
#include "snapshot/z80.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/memory_guard.h"
#include "common/files.h"

namespace zx {

namespace {

constexpr std::string_view kExtension = ".Z80";

// Main header.
constexpr std::size_t kMainHeaderSize = 30;
constexpr std::size_t kA = 0;
constexpr std::size_t kF = 1;
constexpr std::size_t kBc = 2;
constexpr std::size_t kHl = 4;
constexpr std::size_t kPcV1 = 6;  // 0 marks version 2 or 3
constexpr std::size_t kSp = 8;
constexpr std::size_t kI = 10;
constexpr std::size_t kR = 11;
constexpr std::size_t kFlags = 12;  // bit 0: R bit 7; bit 5: packed (version 1)
constexpr std::size_t kDe = 13;
constexpr std::size_t kBcAlt = 15;
constexpr std::size_t kDeAlt = 17;
constexpr std::size_t kHlAlt = 19;
constexpr std::size_t kAAlt = 21;
constexpr std::size_t kFAlt = 22;
constexpr std::size_t kIy = 23;
constexpr std::size_t kIx = 25;
constexpr std::size_t kIff1 = 27;
constexpr std::size_t kIff2 = 28;
constexpr std::size_t kMode = 29;  // bits 0 and 1: interrupt mode

// Extra header, counted from the file's start.
constexpr std::size_t kExtraLengthSize = 2;
constexpr std::size_t kPcV2 = 32;
constexpr std::size_t kHardwareMode = 34;
constexpr std::size_t kLast7ffd = 35;
constexpr std::uint16_t kExtraV2Short = 21;
constexpr std::uint16_t kExtraV2Long = 23;
constexpr std::uint16_t kExtraV3 = 54;
constexpr std::size_t kHeaderAreaSize = kMainHeaderSize + kExtraLengthSize + kExtraV3;

// Version 1 memory.
constexpr std::size_t kV1ReadLimit = 49408;
constexpr std::size_t kV1EndMarker = 4;  // behind packed data, not examined
constexpr std::uint8_t kPackedBit = 0x20;

// Pages.
constexpr std::size_t kPageHeaderSize = 3;  // length word, page number
constexpr std::size_t kPageSize = 16384;
constexpr std::size_t kBlockArea = 16640;
// A page that packing would not shrink is stored as it is.
constexpr std::uint16_t kUnpackedPage = 0xFFFF;

// The whole file is read at once; no real .Z80 comes near this.
constexpr std::size_t kFileLimit = 64u << 20;

// Z80Info layout in the image.
constexpr std::size_t kInfoSize = kSnapshotImageSize - kZ80InfoOffset;
constexpr std::size_t kInfoAreas = 0;
constexpr std::size_t kInfoIm = 3;
constexpr std::size_t kInfoIff1 = 4;
constexpr std::size_t kInfoIff2 = 5;
constexpr std::size_t kInfoI = 6;
constexpr std::size_t kInfoR = 7;
constexpr std::size_t kInfoAf = 8;
constexpr std::size_t kInfoBc = 10;
constexpr std::size_t kInfoDe = 12;
constexpr std::size_t kInfoHl = 14;
constexpr std::size_t kInfoAfAlt = 16;
constexpr std::size_t kInfoBcAlt = 18;
constexpr std::size_t kInfoDeAlt = 20;
constexpr std::size_t kInfoHlAlt = 22;
constexpr std::size_t kInfoIx = 24;
constexpr std::size_t kInfoIy = 26;
constexpr std::size_t kInfoPc = 28;
constexpr std::size_t kInfoSp = 30;
constexpr std::size_t kInfoVersion = 32;
constexpr std::size_t kInfoPacked = 33;
constexpr std::size_t kInfoMachine = 34;
constexpr std::size_t kInfoLast7ffd = 35;

enum Status : std::uint8_t {
  kLoaded = 0,
  kReadFailed = 1,
  kNoMemory = 2,
  kBadExtraHeader = 3,
  kBadPackedV1 = 4,
  kBadPlainV1 = 5,
  kBadPage = 6,
};

// Machine kinds.
constexpr std::uint8_t kKindNone = 0;
constexpr std::uint8_t kKind48 = 1;
constexpr std::uint8_t kKind48If1 = 2;
constexpr std::uint8_t kKind128 = 3;
constexpr std::uint8_t kKind128If1 = 4;
constexpr std::uint8_t kKindSamRam = 5;
constexpr std::uint8_t kKind48Mgt = 6;
constexpr std::uint8_t kKindByMode[] = {kKind48, kKind48If1, kKindSamRam, kKind48Mgt, kKind128, kKind128If1};

// The file's bytes with a read position, so that each step can run short.
struct Reader {
  const std::vector<std::uint8_t>& bytes;
  std::size_t pos = 0;
  std::size_t left() const { return bytes.size() - pos; }
  const std::uint8_t* here() const { return bytes.data() + pos; }
};

std::uint8_t machineKind(std::uint8_t version, std::uint8_t stored) {
  // Version 2 numbers the modes from 3 on one lower than version 3; counted
  // wide, so that 255 does not wrap round to the 48K mode.
  unsigned mode = stored;
  if (version == 2 && mode >= 3) ++mode;
  return mode < std::size(kKindByMode) ? kKindByMode[mode] : kKindNone;
}

// Image offset of a page, or none; the first matching rule wins.
std::optional<std::size_t> pagePlace(std::uint8_t kind, std::uint8_t page, std::uint8_t last7ffd,
                                     std::size_t& area) {
  if (kind == kKind48 || kind == kKind48If1) {
    if (page == 4) return area = 1, 16384;
    if (page == 5) return area = 2, 32768;
    if (page == 8) return area = 0, 0;
  } else if (kind == kKind128 || kind == kKind128If1) {
    if (page == 5) return area = 1, 16384;
    if (page == 8) return area = 0, 0;
    if (page >= 3 && page <= 10 && page - 3 == (last7ffd & 7)) return area = 2, 32768;
  }
  return std::nullopt;
}

void storeHeader(const std::uint8_t* h, std::uint8_t version, std::uint16_t pc, std::uint8_t* info) {
  info[kInfoIm] = h[kMode] & 3;
  info[kInfoIff1] = h[kIff1] != 0;
  info[kInfoIff2] = h[kIff2] != 0;
  info[kInfoI] = h[kI];
  info[kInfoR] = static_cast<std::uint8_t>((h[kR] & 0x7F) | ((h[kFlags] & 1) << 7));
  putWord(info, kInfoAf, static_cast<std::uint16_t>(h[kA] | (h[kF] << 8)));
  putWord(info, kInfoBc, wordAt(h, kBc));
  putWord(info, kInfoDe, wordAt(h, kDe));
  putWord(info, kInfoHl, wordAt(h, kHl));
  putWord(info, kInfoAfAlt, static_cast<std::uint16_t>(h[kAAlt] | (h[kFAlt] << 8)));
  putWord(info, kInfoBcAlt, wordAt(h, kBcAlt));
  putWord(info, kInfoDeAlt, wordAt(h, kDeAlt));
  putWord(info, kInfoHlAlt, wordAt(h, kHlAlt));
  putWord(info, kInfoIx, wordAt(h, kIx));
  putWord(info, kInfoIy, wordAt(h, kIy));
  putWord(info, kInfoPc, pc);
  putWord(info, kInfoSp, wordAt(h, kSp));
  info[kInfoVersion] = version;
}

Status loadV1Memory(Reader& in, SnapshotImage& image, std::uint8_t* info) {
  std::uint8_t* work = nullptr;
  if (!guardedGetMem(work, kV1ReadLimit)) return kNoMemory;
  std::size_t r = std::min(in.left(), kV1ReadLimit);
  std::memcpy(image.data(), in.here(), r);
  Status status = kLoaded;
  if (info[kInfoPacked]) {
    auto used = unpackZ80Block(image.data(), r, work, kRamSize);
    if (used && r >= kV1EndMarker && *used == r - kV1EndMarker)
      std::memcpy(image.data(), work, kRamSize);
    else
      status = kBadPackedV1;
  } else if (r != kRamSize) {
    status = kBadPlainV1;
  }
  if (status == kLoaded) std::fill_n(info + kInfoAreas, 3, 1);
  guardedFreeMem(work, kV1ReadLimit);
  return status;
}

Status loadPages(Reader& in, SnapshotImage& image, std::uint8_t* info) {
  std::uint8_t* block = nullptr;
  std::uint8_t* page = nullptr;
  if (!guardedGetMem(block, kBlockArea)) return kNoMemory;
  if (!guardedGetMem(page, kBlockArea)) {
    guardedFreeMem(block, kBlockArea);
    return kNoMemory;
  }
  Status status = kLoaded;
  while (in.left() >= kPageHeaderSize) {
    std::uint16_t length = wordAt(in.here(), 0);
    std::uint8_t number = in.here()[2];
    in.pos += kPageHeaderSize;
    if (length == kUnpackedPage) {
      if (in.left() < kPageSize) { status = kReadFailed; break; }
      std::memcpy(page, in.here(), kPageSize);
      in.pos += kPageSize;
    } else {
      // Longer than the block area: refused before anything is read into it.
      if (length > kBlockArea || in.left() < length) { status = kReadFailed; break; }
      std::memcpy(block, in.here(), length);
      in.pos += length;
      auto used = unpackZ80Block(block, length, page, kPageSize);
      if (!used || *used != length) { status = kBadPage; break; }
    }
    std::size_t area = 0;
    if (auto place = pagePlace(info[kInfoMachine], number, info[kInfoLast7ffd], area)) {
      std::memcpy(image.data() + *place, page, kPageSize);
      info[kInfoAreas + area] = 1;
    }
  }
  guardedFreeMem(page, kBlockArea);
  guardedFreeMem(block, kBlockArea);
  return status;
}

}  // namespace

std::optional<std::size_t> unpackZ80Block(const std::uint8_t* in, std::size_t inLength,
                                          std::uint8_t* out, std::size_t wanted) {
  constexpr std::uint8_t kEd = 0xED;
  constexpr std::size_t kNearScan = 16;
  std::size_t used = 0, produced = 0;
  while (produced < wanted) {
    if (used >= inLength) return std::nullopt;
    // Plain bytes up to the next ED go in one copy. Short stretches between
    // items are common, so look a few bytes ahead before calling memchr.
    const std::uint8_t* from = in + used;
    std::size_t span = std::min(wanted - produced, inLength - used);
    std::size_t near = std::min(span, kNearScan);
    std::size_t plain = 0;
    while (plain < near && from[plain] != kEd) ++plain;
    if (plain == near && near < span) {
      const void* ed = std::memchr(from + near, kEd, span - near);
      plain = ed ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(ed) - from) : span;
    }
    std::memcpy(out + produced, from, plain);
    used += plain;
    produced += plain;
    if (plain == span) continue;  // no ED before the count or the input ran out
    if (used + 1 < inLength && in[used + 1] == kEd) {
      if (inLength - used < 4) return std::nullopt;
      std::size_t count = in[used + 2];
      // A run past the wanted count can never end on it.
      if (count > wanted - produced) return std::nullopt;
      std::memset(out + produced, in[used + 3], count);
      used += 4;
      produced += count;
    } else {
      out[produced++] = kEd;  // a lone ED is a plain byte
      ++used;
    }
  }
  return used;
}

Z80Info readZ80Info(const SnapshotImage& image) {
  const std::uint8_t* p = image.data() + kZ80InfoOffset;
  Z80Info z{};
  std::copy_n(p + kInfoAreas, 3, z.areaFilled);
  z.interruptMode = p[kInfoIm];
  z.iff1 = p[kInfoIff1];
  z.iff2 = p[kInfoIff2];
  z.i = p[kInfoI];
  z.r = p[kInfoR];
  z.af = wordAt(p, kInfoAf);
  z.bc = wordAt(p, kInfoBc);
  z.de = wordAt(p, kInfoDe);
  z.hl = wordAt(p, kInfoHl);
  z.afAlt = wordAt(p, kInfoAfAlt);
  z.bcAlt = wordAt(p, kInfoBcAlt);
  z.deAlt = wordAt(p, kInfoDeAlt);
  z.hlAlt = wordAt(p, kInfoHlAlt);
  z.ix = wordAt(p, kInfoIx);
  z.iy = wordAt(p, kInfoIy);
  z.pc = wordAt(p, kInfoPc);
  z.sp = wordAt(p, kInfoSp);
  z.version = p[kInfoVersion];
  z.packed = p[kInfoPacked];
  z.machineKind = p[kInfoMachine];
  z.last7ffd = p[kInfoLast7ffd];
  return z;
}

std::uint8_t loadZ80(std::string_view name, SnapshotImage& image) {
  std::uint8_t* info = image.data() + kZ80InfoOffset;
  std::fill_n(info, kInfoSize, 0);
  Text fileName(name);
  addDefaultExtension(fileName, kExtension);
  std::vector<std::uint8_t> bytes;
  if (!readWholeFile(fileName, bytes, kFileLimit)) return kReadFailed;
  Reader in{bytes};

  std::uint8_t header[kHeaderAreaSize] = {};
  if (in.left() < kMainHeaderSize) return kReadFailed;
  std::memcpy(header, in.here(), kMainHeaderSize);
  in.pos += kMainHeaderSize;

  std::uint8_t version = 1;
  std::uint16_t pc = wordAt(header, kPcV1);
  if (pc == 0) {
    if (in.left() < kExtraLengthSize) return kReadFailed;
    std::uint16_t extra = wordAt(in.here(), 0);
    in.pos += kExtraLengthSize;
    if (extra == kExtraV2Short || extra == kExtraV2Long) version = 2;
    else if (extra == kExtraV3) version = 3;
    else return kBadExtraHeader;
    if (in.left() < extra) return kReadFailed;
    std::memcpy(header + kMainHeaderSize + kExtraLengthSize, in.here(), extra);
    in.pos += extra;
    pc = wordAt(header, kPcV2);
  }
  // Some writers store 255 for a flags byte of 1.
  if (header[kFlags] == 255) header[kFlags] = 1;

  if (version == 1) {
    info[kInfoPacked] = (header[kFlags] & kPackedBit) != 0;
  } else {
    info[kInfoMachine] = machineKind(version, header[kHardwareMode]);
    if (info[kInfoMachine] == kKind128 || info[kInfoMachine] == kKind128If1)
      info[kInfoLast7ffd] = header[kLast7ffd];
  }
  storeHeader(header, version, pc, info);
  return version == 1 ? loadV1Memory(in, image, info) : loadPages(in, image, info);
}

}  // namespace zx
