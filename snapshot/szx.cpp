// SPDX-License-Identifier: GPL-3.0-or-later
// .SZX (zx-state): an 8-byte header, then blocks, each a 4-byte id and the
// 4-byte length of what follows. The reader takes the registers (Z80R), the
// border and the paging ports (SPCR), the Timex ports (SCLD), the ULAplus
// palette (PLTT) and the 16K RAM pages (RAMP, zlib-packed or plain); every
// other block is stepped over by its length.
#define ZLIB_CONST
#include <zlib.h>

#include <algorithm>
#include <array>
#include <climits>

#include "snapshot/reader_support.h"

namespace zx {

namespace {

// Header.
constexpr std::size_t kHeaderSize = 8;
constexpr std::array<std::uint8_t, 4> kMagic = {'Z', 'X', 'S', 'T'};
constexpr std::size_t kMachineId = 6;  // bytes 4 and 5 (version) and 7 (flags) are not interpreted

struct MachineRow {
  std::uint8_t id;
  Machine machine;
};
// Ids not here (the +3e, SE, TS2068, Pentagon 512 and 1024, 128Ke) are refused.
constexpr MachineRow kMachines[] = {
    {0, Machine::Spectrum16K},    {1, Machine::Spectrum48K},     {2, Machine::Spectrum128K},
    {3, Machine::SpectrumPlus2},  {4, Machine::SpectrumPlus2A},  {5, Machine::SpectrumPlus3},
    {7, Machine::Pentagon128},    {8, Machine::TimexTc2048},     {9, Machine::TimexTc2068},
    {10, Machine::Scorpion256},   {15, Machine::Spectrum48K},  // NTSC
};

// Block header.
constexpr std::size_t kBlockHeaderSize = 8;
constexpr std::size_t kBlockLength = 4;  // does not count the header itself

constexpr std::uint32_t blockId(const char (&id)[5]) {
  return static_cast<std::uint32_t>(static_cast<std::uint8_t>(id[0])) |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(id[1])) << 8 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(id[2])) << 16 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(id[3])) << 24;
}
constexpr std::uint32_t kZ80RegsId = blockId("Z80R");
constexpr std::uint32_t kSpecRegsId = blockId("SPCR");
constexpr std::uint32_t kRamPageId = blockId("RAMP");
constexpr std::uint32_t kTimexRegsId = blockId("SCLD");
constexpr std::uint32_t kPaletteId = blockId("PLTT");

// Z80R, counted from the block's data. Pairs are words: AF holds F low, A high.
constexpr std::size_t kAf = 0;
constexpr std::size_t kBc = 2;
constexpr std::size_t kDe = 4;
constexpr std::size_t kHl = 6;
constexpr std::size_t kAfAlt = 8;
constexpr std::size_t kBcAlt = 10;
constexpr std::size_t kDeAlt = 12;
constexpr std::size_t kHlAlt = 14;
constexpr std::size_t kIx = 16;
constexpr std::size_t kIy = 18;
constexpr std::size_t kSp = 20;
constexpr std::size_t kPc = 22;
constexpr std::size_t kI = 24;
constexpr std::size_t kR = 25;
constexpr std::size_t kIff1 = 26;
constexpr std::size_t kIff2 = 27;
constexpr std::size_t kIm = 28;
// The T-states, flags and MEMPTR behind IM are not interpreted.
constexpr std::size_t kZ80RegsUsed = 29;

// SPCR.
constexpr std::size_t kBorder = 0;
constexpr std::size_t kLast7ffd = 1;
constexpr std::size_t kSpecRegsUsed = 2;
// The 1FFD byte (the Pentagon 1024's EFF7 shares its place); a block that
// ends before it counts as 0.
constexpr std::size_t kLast1ffd = 2;
constexpr std::uint8_t kBorderMask = 7;

// SCLD.
constexpr std::size_t kTimexPaging = 0;  // port F4
constexpr std::size_t kTimexScld = 1;    // port FF
constexpr std::size_t kTimexRegsUsed = 2;

// PLTT.
constexpr std::size_t kPaletteFlags = 0;  // 1: the 64-colour mode is on
constexpr std::size_t kPaletteRegisters = 2;  // behind the register selected last
constexpr std::size_t kPaletteUsed = kPaletteRegisters + 64;
constexpr std::uint8_t kPaletteEnabled = 1;

// RAMP.
constexpr std::size_t kRampFlags = 0;  // word
constexpr std::size_t kRampPage = 2;
constexpr std::size_t kRampData = 3;
constexpr std::uint16_t kRampPacked = 1;  // zlib-packed; the other bits are not interpreted
constexpr std::size_t kPageSize = 16384;

std::uint32_t dwordAt(const std::uint8_t* data, std::size_t offset) {
  return static_cast<std::uint32_t>(data[offset]) | static_cast<std::uint32_t>(data[offset + 1]) << 8 |
         static_cast<std::uint32_t>(data[offset + 2]) << 16 |
         static_cast<std::uint32_t>(data[offset + 3]) << 24;
}

struct Block {
  std::uint32_t id = 0;
  std::span<const std::uint8_t> data;
};

// The block at pos; pos moves behind it. A length past the file's end is refused
// before anything is taken from it.
Status takeBlock(std::span<const std::uint8_t> bytes, std::size_t& pos, Block& block) {
  std::size_t left = bytes.size() - pos;
  if (left < kBlockHeaderSize) return failed("a block runs past the end of the file");
  std::uint32_t length = dwordAt(bytes.data(), pos + kBlockLength);
  if (length > left - kBlockHeaderSize) return failed("a block runs past the end of the file");
  block.id = dwordAt(bytes.data(), pos);
  block.data = bytes.subspan(pos + kBlockHeaderSize, length);
  pos += kBlockHeaderSize + length;
  return succeeded();
}

Z80Registers readRegisters(const std::uint8_t* z) {
  Z80Registers r;
  r.af = wordAt(z, kAf);
  r.bc = wordAt(z, kBc);
  r.de = wordAt(z, kDe);
  r.hl = wordAt(z, kHl);
  r.afAlt = wordAt(z, kAfAlt);
  r.bcAlt = wordAt(z, kBcAlt);
  r.deAlt = wordAt(z, kDeAlt);
  r.hlAlt = wordAt(z, kHlAlt);
  r.ix = wordAt(z, kIx);
  r.iy = wordAt(z, kIy);
  r.sp = wordAt(z, kSp);
  r.pc = wordAt(z, kPc);
  r.i = z[kI];
  r.r = z[kR];
  r.iff1 = z[kIff1] != 0;
  r.iff2 = z[kIff2] != 0;
  r.interruptMode = z[kIm];
  return r;
}

// One zlib stream for all pages of a file, set up at the first packed page.
class PageInflater {
 public:
  PageInflater() = default;
  PageInflater(const PageInflater&) = delete;
  PageInflater& operator=(const PageInflater&) = delete;
  ~PageInflater() {
    if (started_) inflateEnd(&stream_);
  }

  // Unpacks into exactly kPageSize bytes of page; zlib never writes past them.
  Status unpack(std::span<const std::uint8_t> packed, std::uint8_t* page) {
    if (packed.size() > UINT_MAX) return failed("a packed page is no sound zlib stream");
    if (!started_) {
      // Fails only for want of memory.
      if (inflateInit(&stream_) != Z_OK) return failed("the file cannot be read");
      started_ = true;
    } else if (inflateReset(&stream_) != Z_OK) {
      return failed("the file cannot be read");
    }
    stream_.next_in = packed.data();
    stream_.avail_in = static_cast<uInt>(packed.size());
    stream_.next_out = page;
    stream_.avail_out = kPageSize;
    int status = inflate(&stream_, Z_FINISH);
    if (status == Z_BUF_ERROR && stream_.avail_out == 0) {
      // The page is full and the stream has not ended: one byte more tells a
      // longer page from a stream that is cut short.
      std::uint8_t beyond = 0;
      stream_.next_out = &beyond;
      stream_.avail_out = 1;
      status = inflate(&stream_, Z_FINISH);
      if (stream_.avail_out == 0) return failed("a page unpacks to the wrong length");
    }
    if (status == Z_MEM_ERROR) return failed("the file cannot be read");
    if (status != Z_STREAM_END) return failed("a packed page is no sound zlib stream");
    if (stream_.total_out != kPageSize) return failed("a page unpacks to the wrong length");
    // The block's length is the stream's length: bytes behind it are a fault.
    if (stream_.avail_in != 0) return failed("a packed page is no sound zlib stream");
    return succeeded();
  }

 private:
  z_stream stream_{};
  bool started_ = false;
};

}  // namespace

Status readSzx(std::span<const std::uint8_t> bytes, Snapshot& out) {
  startSnapshot(out, SnapshotFormat::Szx);
  if (bytes.size() < kHeaderSize) return sizeRefused("wrong size", SnapshotFormat::Szx, bytes.size());
  if (!std::equal(kMagic.begin(), kMagic.end(), bytes.begin())) return failed("bad signature");
  auto row = std::find_if(std::begin(kMachines), std::end(kMachines),
                          [&](const MachineRow& r) { return r.id == bytes[kMachineId]; });
  if (row == std::end(kMachines)) return failed("a machine the snapshot tools do not know");
  out.machine = row->machine;

  // One pass over the blocks: each lies inside the file; each bank's page is
  // found, but not unpacked, so that a file of a million pages costs no more
  // than its walk. Blocks may come in any order.
  bool haveRegisters = false;
  std::uint8_t last7ffd = 0, last1ffd = 0;
  std::array<std::span<const std::uint8_t>, kMaxBanks> pages{};
  std::array<bool, kMaxBanks> packed{};
  const std::uint16_t banks = machineBanks(out.machine);
  std::uint16_t found = 0;
  for (std::size_t pos = kHeaderSize; pos < bytes.size();) {
    Block block;
    if (Status e = takeBlock(bytes, pos, block); !e) return e;
    const std::span<const std::uint8_t> d = block.data;
    if (block.id == kZ80RegsId) {
      if (d.size() < kZ80RegsUsed) return failed("a block is too short for its fields");
      out.registers = readRegisters(d.data());
      haveRegisters = true;
    } else if (block.id == kSpecRegsId) {
      if (d.size() < kSpecRegsUsed) return failed("a block is too short for its fields");
      out.storedBorder = static_cast<std::uint8_t>(d[kBorder] & kBorderMask);
      last7ffd = d[kLast7ffd];
      last1ffd = d.size() > kLast1ffd ? d[kLast1ffd] : 0;
    } else if (block.id == kTimexRegsId && isTimex(out.machine)) {
      if (d.size() < kTimexRegsUsed) return failed("a block is too short for its fields");
      out.timexPaging = d[kTimexPaging];
      out.timexScld = d[kTimexScld];
    } else if (block.id == kPaletteId) {
      if (d.size() < kPaletteUsed) return failed("a block is too short for its fields");
      UlaPlusPalette palette;
      palette.enabled = (d[kPaletteFlags] & kPaletteEnabled) != 0;
      std::copy_n(d.begin() + kPaletteRegisters, palette.registers.size(), palette.registers.begin());
      out.ulaPlus = palette;
    } else if (block.id == kRamPageId) {
      if (d.size() < kRampData) return failed("a block is too short for its fields");
      const unsigned bank = d[kRampPage];
      if (bank >= kMaxBanks || ((banks >> bank) & 1) == 0) return failed("a RAM bank the machine does not have");
      if ((found >> bank) & 1) return failed("a RAM bank is stored twice");
      found = static_cast<std::uint16_t>(found | 1u << bank);
      pages[bank] = d.subspan(kRampData);
      packed[bank] = (wordAt(d, kRampFlags) & kRampPacked) != 0;
    }
  }
  if (!haveRegisters) return failed("the registers are missing");
  if (pagesBy7ffd(out.machine)) out.last7ffd = last7ffd;
  if (pagesBy1ffd(out.machine)) out.last1ffd = last1ffd;

  // Every page is unpacked and checked, once.
  PageInflater inflater;
  for (unsigned bank = 0; bank < kMaxBanks; ++bank) {
    if (((found >> bank) & 1) == 0) continue;
    std::uint8_t* page = bankRoom(out, bank);
    const std::span<const std::uint8_t> data = pages[bank];
    if (packed[bank]) {
      if (Status e = inflater.unpack(data, page); !e) return e;
    } else {
      if (data.size() != kPageSize) return failed("a page unpacks to the wrong length");
      std::copy(data.begin(), data.end(), page);
    }
  }
  return buildView(out);
}

}  // namespace zx
