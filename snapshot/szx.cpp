// .SZX (zx-state): an 8-byte header, then blocks, each a 4-byte id and the
// 4-byte length of what follows. The reader takes the registers (Z80R), the
// border and the paging port (SPCR) and the 16K RAM pages (RAMP, zlib-packed
// or plain); every other block is stepped over by its length.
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

// Machine ids that the 48K view can be built for.
constexpr std::uint8_t kMachine48K = 1;
constexpr std::uint8_t kMachine128K = 2;
constexpr std::uint8_t kMachinePlus2 = 3;
constexpr std::uint8_t kMachinePentagon128 = 7;
constexpr std::uint8_t kMachineNtsc48K = 15;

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
constexpr std::uint8_t kBorderMask = 7;
constexpr std::uint8_t kPagedBankMask = 7;  // 7FFD bits 0 to 2: the bank at 49152

// RAMP.
constexpr std::size_t kRampFlags = 0;  // word
constexpr std::size_t kRampPage = 2;
constexpr std::size_t kRampData = 3;
constexpr std::uint16_t kRampPacked = 1;  // zlib-packed; the other bits are not interpreted
constexpr std::size_t kPageSize = 16384;

// The banks at 16384, 32768 and 49152 in the 48K view.
constexpr std::size_t kViewSlots = 3;
constexpr std::uint8_t kBankAt16384 = 5;
constexpr std::uint8_t kBankAt32768 = 2;
constexpr std::uint8_t kBankAt49152On48K = 0;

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
SnapshotError takeBlock(std::span<const std::uint8_t> bytes, std::size_t& pos, Block& block) {
  std::size_t left = bytes.size() - pos;
  if (left < kBlockHeaderSize) return SnapshotError::TruncatedBlock;
  std::uint32_t length = dwordAt(bytes.data(), pos + kBlockLength);
  if (length > left - kBlockHeaderSize) return SnapshotError::TruncatedBlock;
  block.id = dwordAt(bytes.data(), pos);
  block.data = bytes.subspan(pos + kBlockHeaderSize, length);
  pos += kBlockHeaderSize + length;
  return SnapshotError::None;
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
  SnapshotError unpack(std::span<const std::uint8_t> packed, std::uint8_t* page) {
    if (packed.size() > UINT_MAX) return SnapshotError::BadZlibStream;
    if (!started_) {
      // Fails only for want of memory.
      if (inflateInit(&stream_) != Z_OK) return SnapshotError::ReadFailed;
      started_ = true;
    } else if (inflateReset(&stream_) != Z_OK) {
      return SnapshotError::ReadFailed;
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
      if (stream_.avail_out == 0) return SnapshotError::PageWrongLength;
    }
    if (status == Z_MEM_ERROR) return SnapshotError::ReadFailed;
    if (status != Z_STREAM_END) return SnapshotError::BadZlibStream;
    if (stream_.total_out != kPageSize) return SnapshotError::PageWrongLength;
    // The block's length is the stream's length: bytes behind it are a fault.
    if (stream_.avail_in != 0) return SnapshotError::BadZlibStream;
    return SnapshotError::None;
  }

 private:
  z_stream stream_{};
  bool started_ = false;
};

}  // namespace

SnapshotError readSzx(std::span<const std::uint8_t> bytes, Snapshot& out) {
  startSnapshot(out, SnapshotFormat::Szx);
  if (bytes.size() < kHeaderSize) return SnapshotError::WrongSize;
  if (!std::equal(kMagic.begin(), kMagic.end(), bytes.begin())) return SnapshotError::BadSignature;
  switch (bytes[kMachineId]) {
    case kMachine48K:
    case kMachineNtsc48K: out.machine = Machine::Spectrum48K; break;
    case kMachine128K:
    case kMachinePlus2:
    case kMachinePentagon128: out.machine = Machine::Spectrum128K; break;
    default: return SnapshotError::UnsupportedMachine;
  }

  // First pass: every block lies inside the file; the registers and the port.
  // Blocks may come in any order, so the pages wait for the paging port.
  bool haveRegisters = false;
  std::uint8_t last7ffd = 0;
  for (std::size_t pos = kHeaderSize; pos < bytes.size();) {
    Block block;
    if (SnapshotError e = takeBlock(bytes, pos, block); e != SnapshotError::None) return e;
    if (block.id == kZ80RegsId) {
      if (block.data.size() < kZ80RegsUsed) return SnapshotError::BlockTooShort;
      out.registers = readRegisters(block.data.data());
      haveRegisters = true;
    } else if (block.id == kSpecRegsId) {
      if (block.data.size() < kSpecRegsUsed) return SnapshotError::BlockTooShort;
      out.storedBorder = static_cast<std::uint8_t>(block.data[kBorder] & kBorderMask);
      last7ffd = block.data[kLast7ffd];
    }
  }
  if (!haveRegisters) return SnapshotError::MissingRegisters;

  bool is128 = out.machine == Machine::Spectrum128K;
  out.last7ffd = is128 ? last7ffd : 0;
  const std::array<std::uint8_t, kViewSlots> viewBanks = {
      kBankAt16384, kBankAt32768,
      is128 ? static_cast<std::uint8_t>(last7ffd & kPagedBankMask) : kBankAt49152On48K};

  // Second pass: every page is unpacked and checked; those of the view are placed.
  std::array<bool, kViewSlots> filled{};
  std::array<std::uint8_t, kPageSize> spare;
  PageInflater inflater;
  for (std::size_t pos = kHeaderSize; pos < bytes.size();) {
    Block block;
    takeBlock(bytes, pos, block);  // the first pass found every block sound
    if (block.id != kRamPageId) continue;
    if (block.data.size() < kRampData) return SnapshotError::BlockTooShort;
    std::uint8_t bank = block.data[kRampPage];
    auto slot = std::find(viewBanks.begin(), viewBanks.end(), bank);
    std::uint8_t* page = slot == viewBanks.end()
                             ? spare.data()
                             : out.ram.data() + static_cast<std::size_t>(slot - viewBanks.begin()) * kPageSize;
    std::span<const std::uint8_t> data = block.data.subspan(kRampData);
    if (wordAt(block.data, kRampFlags) & kRampPacked) {
      if (SnapshotError e = inflater.unpack(data, page); e != SnapshotError::None) return e;
    } else {
      if (data.size() != kPageSize) return SnapshotError::PageWrongLength;
      std::copy(data.begin(), data.end(), page);
    }
    if (slot == viewBanks.end()) continue;
    // Bank 5 or 2 paged at 49152 as well shows in two places of the view.
    for (std::size_t s = 0; s < kViewSlots; ++s) {
      if (viewBanks[s] != bank) continue;
      std::uint8_t* place = out.ram.data() + s * kPageSize;
      if (place != page) std::copy(page, page + kPageSize, place);
      filled[s] = true;
    }
  }
  if (!std::all_of(filled.begin(), filled.end(), [](bool f) { return f; }))
    return SnapshotError::MissingPage;

  return SnapshotError::None;
}

}  // namespace zx
