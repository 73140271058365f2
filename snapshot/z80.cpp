// SPDX-License-Identifier: GPL-3.0-or-later
// .Z80 versions 1 to 3: a 30-byte header, then 48K of memory (version 1) or an
// extra header and 16K pages, run-length packed.
#include "snapshot/z80.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "snapshot/reader_support.h"

namespace zx {

namespace {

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
constexpr std::size_t kFlags = 12;  // bit 0: R bit 7; bits 1-3: border; bit 5: packed (version 1)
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

constexpr std::uint8_t kPackedBit = 0x20;
constexpr unsigned kBorderShift = 1;

// Extra header, counted from the file's start.
constexpr std::size_t kExtraLength = 30;
constexpr std::size_t kExtraStart = 32;
constexpr std::size_t kPcV2 = 32;
constexpr std::size_t kHardwareMode = 34;
constexpr std::size_t kLast7ffd = 35;     // on a Timex machine: port F4
constexpr std::size_t kTimexScld = 36;    // port FF, on a Timex machine only
constexpr std::size_t kEmulation = 37;    // bit 7: the hardware modified (machineOf)
constexpr std::uint8_t kModifiedHardware = 0x80;
constexpr std::uint16_t kExtraV2Short = 21;
constexpr std::uint16_t kExtraV2Long = 23;
constexpr std::uint16_t kExtraV3 = 54;
// Version 3 with the last byte sent to port 1FFD behind the 54.
constexpr std::uint16_t kExtraV3With1ffd = 55;
constexpr std::size_t kLast1ffd = 86;

// Version 1 memory: at most this much is taken; packed data ends in a 4-byte
// marker that is not examined.
constexpr std::size_t kV1ReadLimit = 49408;
constexpr std::size_t kV1EndMarker = 4;

// Pages.
constexpr std::size_t kPageHeaderSize = 3;  // length word, page number
constexpr std::size_t kPageSize = 16384;
// The longest packed block taken (what the unpacker's work area held).
constexpr std::size_t kLongestBlock = 16640;
// A page that packing would not shrink is stored as it is.
constexpr std::uint16_t kUnpackedPage = 0xFFFF;
// The 128K family stores bank n as page n + 3.
constexpr std::uint8_t kFirstBankPage = 3;

struct ModeRow {
  std::uint8_t mode;  // as version 3 numbers it
  Machine machine;
};
// Modes not here (SamRam, M.G.T., Didaktik, TS2068, ...) are refused.
constexpr ModeRow kModes[] = {
    {0, Machine::Spectrum48K},    {1, Machine::Spectrum48K},  // with Interface 1
    {4, Machine::Spectrum128K},   {5, Machine::Spectrum128K},  // with Interface 1
    {7, Machine::SpectrumPlus3},  {8, Machine::SpectrumPlus3},  // 8: a +3 by some writers' mistake
    {9, Machine::Pentagon128},    {10, Machine::Scorpion256},
    {12, Machine::SpectrumPlus2}, {13, Machine::SpectrumPlus2A},
    {14, Machine::TimexTc2048},   {15, Machine::TimexTc2068},
};
// Version 2 numbers the two 128K modes 3 and 4 (one lower) and has no 5 or 6;
// from 7 on both versions number alike.
constexpr std::uint8_t kV2First128K = 3;
constexpr std::uint8_t kV2Last128K = 4;
constexpr std::uint8_t kV2NumberedAsV3 = 7;
constexpr std::uint8_t kV3Unused = 0xFF;

std::optional<Machine> machineOf(std::uint8_t version, std::uint8_t stored, bool modified) {
  unsigned mode = stored;
  if (version == 2 && mode >= kV2First128K && mode < kV2NumberedAsV3) mode = mode <= kV2Last128K ? mode + 1 : kV3Unused;
  auto row = std::find_if(std::begin(kModes), std::end(kModes), [&](const ModeRow& r) { return r.mode == mode; });
  if (row == std::end(kModes)) return std::nullopt;
  if (!modified) return row->machine;
  // Bit 7 of byte 37 makes a 48K a 16K, a 128K a +2 and a +3 a +2A.
  switch (row->machine) {
    case Machine::Spectrum48K: return Machine::Spectrum16K;
    case Machine::Spectrum128K: return Machine::SpectrumPlus2;
    case Machine::SpectrumPlus3: return Machine::SpectrumPlus2A;
    default: return row->machine;
  }
}

// The RAM bank a page holds on the machine, or none; other pages are checked and dropped.
std::optional<unsigned> pageBank(Machine machine, std::uint8_t page) {
  if (pagesBy7ffd(machine)) {
    const unsigned bank = page - kFirstBankPage;
    if (page < kFirstBankPage || bank >= kMaxBanks || ((machineBanks(machine) >> bank) & 1) == 0)
      return std::nullopt;
    return bank;
  }
  // The 48K layout: 4 is 32768, 5 is 49152, 8 is 16384 (the 16K machine has only that).
  if (page == 8) return 5;
  if (machine == Machine::Spectrum16K) return std::nullopt;
  if (page == 4) return 2;
  if (page == 5) return 0;
  return std::nullopt;
}

void readRegisters(std::span<const std::uint8_t> h, std::uint8_t flags, std::uint16_t pc,
                   Z80Registers& r) {
  r.af = static_cast<std::uint16_t>(h[kF] | (h[kA] << 8));
  r.bc = wordAt(h, kBc);
  r.de = wordAt(h, kDe);
  r.hl = wordAt(h, kHl);
  r.afAlt = static_cast<std::uint16_t>(h[kFAlt] | (h[kAAlt] << 8));
  r.bcAlt = wordAt(h, kBcAlt);
  r.deAlt = wordAt(h, kDeAlt);
  r.hlAlt = wordAt(h, kHlAlt);
  r.ix = wordAt(h, kIx);
  r.iy = wordAt(h, kIy);
  r.sp = wordAt(h, kSp);
  r.pc = pc;
  r.i = h[kI];
  r.r = static_cast<std::uint8_t>((h[kR] & 0x7F) | ((flags & 1) << 7));
  r.iff1 = h[kIff1] != 0;
  r.iff2 = h[kIff2] != 0;
  r.interruptMode = h[kMode] & 3;
}

// fileSize: for the reason of a plain memory that is not 48K.
Status readV1Memory(std::span<const std::uint8_t> memory, std::size_t fileSize, bool packed, Snapshot& out) {
  std::size_t taken = std::min(memory.size(), kV1ReadLimit);
  if (!packed) {
    if (taken != kRamSize) return sizeRefused("wrong size", SnapshotFormat::Z80, fileSize);
    std::memcpy(out.ram.data(), memory.data(), kRamSize);
    return succeeded();
  }
  auto used = unpackZ80Block(memory.data(), taken, out.ram.data(), kRamSize);
  if (!used || taken < kV1EndMarker || *used != taken - kV1EndMarker)
    return failed("the packed memory unpacks to the wrong length");
  return succeeded();
}

// Every page is unpacked and checked; those of the machine's RAM are kept as
// its banks, a later copy over an earlier one.
Status readPages(std::span<const std::uint8_t> in, Snapshot& out) {
  static std::array<std::uint8_t, kPageSize> unplaced;
  while (in.size() >= kPageHeaderSize) {
    std::uint16_t length = wordAt(in, 0);
    std::uint8_t number = in[2];
    in = in.subspan(kPageHeaderSize);
    auto bank = pageBank(out.machine, number);
    std::uint8_t* page = bank ? bankRoom(out, *bank) : unplaced.data();
    if (length == kUnpackedPage) {
      if (in.size() < kPageSize) return failed("a block runs past the end of the file");
      std::memcpy(page, in.data(), kPageSize);
      in = in.subspan(kPageSize);
    } else {
      if (length > kLongestBlock || in.size() < length) return failed("a block runs past the end of the file");
      auto used = unpackZ80Block(in.data(), length, page, kPageSize);
      if (!used || *used != length) return failed("a page unpacks to the wrong length");
      in = in.subspan(length);
    }
  }
  // Fewer bytes than a page header are the end of the file.
  return buildView(out);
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

Status readZ80(std::span<const std::uint8_t> bytes, Snapshot& out) {
  if (bytes.size() < kMainHeaderSize) return sizeRefused("the header is cut short", SnapshotFormat::Z80, bytes.size());
  std::uint8_t version = 1;
  std::uint16_t pc = wordAt(bytes, kPcV1);
  std::size_t memory = kMainHeaderSize;
  if (pc == 0) {
    if (bytes.size() < kExtraStart) return sizeRefused("the header is cut short", SnapshotFormat::Z80, bytes.size());
    std::uint16_t extra = wordAt(bytes, kExtraLength);
    if (extra == kExtraV2Short || extra == kExtraV2Long) version = 2;
    else if (extra == kExtraV3 || extra == kExtraV3With1ffd) version = 3;
    else return failed("bad extra header length");
    memory = kExtraStart + extra;
    if (bytes.size() < memory) return sizeRefused("the header is cut short", SnapshotFormat::Z80, bytes.size());
    pc = wordAt(bytes, kPcV2);
  }
  // Some writers store 255 for a flags byte of 1.
  std::uint8_t flags = bytes[kFlags] == 255 ? 1 : bytes[kFlags];

  startSnapshot(out, SnapshotFormat::Z80);
  out.z80Version = version;
  out.storedBorder = (flags >> kBorderShift) & 7;
  readRegisters(bytes, flags, pc, out.registers);
  if (version == 1) {
    Status status = readV1Memory(bytes.subspan(memory), bytes.size(), (flags & kPackedBit) != 0, out);
    if (status) banksFromView(out);
    return status;
  }

  auto machine = machineOf(version, bytes[kHardwareMode], (bytes[kEmulation] & kModifiedHardware) != 0);
  if (!machine) return failed("a machine the snapshot tools do not know");
  out.machine = *machine;
  if (pagesBy7ffd(out.machine)) out.last7ffd = bytes[kLast7ffd];
  if (pagesBy1ffd(out.machine) && memory > kLast1ffd) out.last1ffd = bytes[kLast1ffd];
  if (isTimex(out.machine)) {
    out.timexPaging = bytes[kLast7ffd];
    out.timexScld = bytes[kTimexScld];
  }
  return readPages(bytes.subspan(memory), out);
}

}  // namespace zx
