// SPDX-License-Identifier: GPL-3.0-or-later
// The +3 disk in a CPC .DSK image, standard ("MV - CPCEMU") or extended
// ("EXTENDED CPC DSK"): a disk information block, then per track a track
// information block and its sectors. On it a +3DOS file system: a CP/M 2.2
// style directory of 32-byte entries, each naming up to 16 (or 8) blocks of
// a file, and in a file's first 128 bytes the PLUS3DOS header. Layouts from
// the public descriptions "Extended DSK file format" and "DSK file format"
// (CPC Wiki), "+3DOS File Header" (area51.dev) and the +3 manual's chapter on
// the disk's format record (track 0, first sector).
#include <algorithm>
#include <map>
#include <string>

#include "disk/bytes.h"
#include "disk/disk.h"

namespace zx::disk {
namespace {

using Bytes = std::span<const std::uint8_t>;

// Disk information block.
constexpr std::string_view kStandardSignature = "MV - CPC";
constexpr std::string_view kExtendedSignature = "EXTENDED CPC DSK File";
constexpr std::size_t kInfoBlockSize = 256;
constexpr std::size_t kTrackCountOffset = 0x30;
constexpr std::size_t kSideCountOffset = 0x31;
constexpr std::size_t kTrackSizeOffset = 0x32;        // standard: every track's size
constexpr std::size_t kTrackSizeTableOffset = 0x34;   // extended: a high byte per track
constexpr std::size_t kTrackSizeTableEntries = kInfoBlockSize - kTrackSizeTableOffset;
constexpr std::size_t kLargestImage = 0xFFFFFFFF;

// Track information block.
constexpr std::string_view kTrackSignature = "Track-Info";
constexpr std::size_t kTrackHeaderSize = 256;
constexpr std::size_t kTrackSectorSizeOffset = 0x14;
constexpr std::size_t kTrackSectorCountOffset = 0x15;
constexpr std::size_t kSectorListOffset = 0x18;
constexpr std::size_t kSectorInfoSize = 8;
constexpr std::size_t kMaxSectorsPerTrack = (kTrackHeaderSize - kSectorListOffset) / kSectorInfoSize;
constexpr std::size_t kSectorIdOffset = 2;      // R
constexpr std::size_t kSectorSizeCodeOffset = 3;  // N: 128 << N bytes
constexpr std::size_t kSectorLengthOffset = 6;  // extended: the bytes stored
constexpr unsigned kLargestSizeCode = 6;        // 8K: the largest a track holds

// The format record in the first sector of track 0; any other first
// byte (a freshly formatted 0xE5) means the usual +3 format.
constexpr std::uint8_t kFormatPcwSingle = 0;
constexpr std::uint8_t kFormatPcwDouble = 3;
constexpr std::size_t kFormatSidesOffset = 1;     // low 2 bits: 0 one side, 1 alternate, 2 successive
constexpr unsigned kSuccessiveSides = 2;
constexpr std::size_t kFormatTracksOffset = 2;
constexpr std::size_t kFormatSectorsOffset = 3;
constexpr std::size_t kFormatSectorSizeOffset = 4;  // log2(size) - 7
constexpr std::size_t kFormatReservedOffset = 5;
constexpr std::size_t kFormatBlockShiftOffset = 6;  // log2(block size / 128)
constexpr std::size_t kFormatDirBlocksOffset = 7;
constexpr std::size_t kFormatRecordSize = 10;
constexpr unsigned kLargestBlockShift = 7;  // 16K blocks

// The directory.
constexpr std::size_t kDirEntrySize = 32;
constexpr std::uint8_t kUnusedEntry = 0xE5;
constexpr std::uint8_t kLastUser = 15;
constexpr std::uint8_t kLabelUser = 0x20;      // CP/M 3 disk label and time stamps: no files
constexpr std::uint8_t kTimestampUser = 0x21;
constexpr std::size_t kNameOffset = 1;
constexpr std::size_t kNameSize = 8;
constexpr std::size_t kExtOffset = 9;
constexpr std::size_t kExtSize = 3;
constexpr std::size_t kExtentLowOffset = 12;   // EX: 5 bits
constexpr std::size_t kExtentHighOffset = 14;  // S2: 6 bits, 32 extents each
constexpr std::size_t kRecordCountOffset = 15;
constexpr std::size_t kBlocksOffset = 16;
constexpr std::size_t kBlockBytes = 16;
constexpr std::uint8_t kAttributeBit = 0x80;
constexpr std::size_t kMaxBlocks = 65536;
constexpr std::size_t kRecordSize = 128;
constexpr std::size_t kRecordsPerExtent = 128;  // a logical extent: 16K
constexpr std::size_t kExtentSize = kRecordSize * kRecordsPerExtent;

// The PLUS3DOS header.
constexpr std::string_view kHeaderSignature = "PLUS3DOS\x1A";
constexpr std::size_t kHeaderSize = 128;
// Offset 11 holds the file's length with the header, 32 bits: not needed.
constexpr std::size_t kHeaderTypeOffset = 15;        // the tape-like header: type,
constexpr std::size_t kHeaderLengthOffset = 16;      // length,
constexpr std::size_t kHeaderParam1Offset = 18;      // param1,
constexpr std::size_t kHeaderParam2Offset = 20;      // param2
constexpr std::size_t kHeaderChecksumOffset = 127;   // the sum of bytes 0 to 126

struct Format {
  bool successive = false;  // two sides: side 0's tracks first, then side 1's (else they alternate)
  std::size_t sides = 1, tracks = 40, sectors = 9, sectorSize = 512, reserved = 1, blockSize = 1024, dirBlocks = 2;
};

// A sector as the image holds it (cut at the image's end), 8 bytes: no
// more than the sector's own entry in its track block.
struct Sector {
  std::uint32_t offset;
  std::uint16_t size;
  std::uint8_t id;
};

struct Image {
  Bytes bytes;
  std::size_t sides = 0;
  std::vector<Sector> sectors;  // by track, each track's sectors by id
  // Per track (cylinder times sides plus side): its first sector and count.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> tracks;
  Bytes of(const Sector& s) const { return bytes.subspan(s.offset, s.size); }
};

// Every track's sectors, as far as the image holds them.
Image indexSectors(Bytes image, bool extended) {
  Image out;
  out.bytes = image;
  out.sides = image[kSideCountOffset];
  // No more tracks than the image has room for a track block, or the table
  // has sizes.
  const std::size_t room = extended ? kTrackSizeTableEntries : image.size() / kTrackHeaderSize;
  const std::size_t tracks = std::min(std::size_t{image[kTrackCountOffset]} * out.sides, room);
  out.tracks.assign(tracks, {0, 0});
  std::size_t at = kInfoBlockSize;
  for (std::size_t t = 0; t < tracks && at < image.size(); ++t) {
    std::size_t size = wordAt(image, kTrackSizeOffset);
    if (extended) size = t < kTrackSizeTableEntries ? image[kTrackSizeTableOffset + t] * std::size_t{256} : 0;
    if (size == 0) continue;  // an unformatted track has no block
    const std::size_t trackStart = at;
    at += size;
    if (trackStart + kTrackHeaderSize > image.size()) break;
    const Bytes header = image.subspan(trackStart, kTrackHeaderSize);
    if (!startsWith(header, kTrackSignature)) continue;
    const std::size_t count = std::min<std::size_t>(header[kTrackSectorCountOffset], kMaxSectorsPerTrack);
    const std::size_t first = out.sectors.size();
    std::size_t data = trackStart + kTrackHeaderSize;
    for (std::size_t s = 0; s < count; ++s) {
      const Bytes info = header.subspan(kSectorListOffset + s * kSectorInfoSize, kSectorInfoSize);
      const unsigned code = extended ? info[kSectorSizeCodeOffset] : header[kTrackSectorSizeOffset];
      std::size_t length = std::size_t{128} << std::min(code, kLargestSizeCode);
      if (extended) length = wordAt(info, kSectorLengthOffset);
      const std::size_t begin = std::min(data, image.size());
      const std::size_t end = std::min({data + length, image.size(), trackStart + size});
      out.sectors.push_back({static_cast<std::uint32_t>(begin), static_cast<std::uint16_t>(end > begin ? end - begin : 0),
                             info[kSectorIdOffset]});
      data += length;
    }
    std::sort(out.sectors.begin() + static_cast<std::ptrdiff_t>(first), out.sectors.end(),
              [](const Sector& a, const Sector& b) { return a.id < b.id; });
    out.tracks[t] = {static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(count)};
  }
  return out;
}

// The n-th sector (by id) of a track, or none.
const Sector* findSector(const Image& image, std::size_t cylinder, std::size_t side, std::size_t n) {
  if (side >= image.sides) return nullptr;
  const std::size_t t = cylinder * image.sides + side;
  if (t >= image.tracks.size() || n >= image.tracks[t].second) return nullptr;
  return &image.sectors[image.tracks[t].first + n];
}

Format readFormat(const Image& image) {
  Format f;
  const Sector* record = findSector(image, 0, 0, 0);
  if (!record || record->size < kFormatRecordSize) return f;
  const Bytes b = image.of(*record);
  if (b[0] != kFormatPcwSingle && b[0] != kFormatPcwDouble) return f;
  Format d;
  const unsigned sidedness = b[kFormatSidesOffset] & 3;
  d.sides = sidedness ? 2 : 1;
  d.successive = sidedness == kSuccessiveSides;
  d.tracks = b[kFormatTracksOffset];
  d.sectors = b[kFormatSectorsOffset];
  d.reserved = b[kFormatReservedOffset];
  const unsigned sizeCode = b[kFormatSectorSizeOffset], blockShift = b[kFormatBlockShiftOffset];
  d.dirBlocks = b[kFormatDirBlocksOffset];
  // A sector of zeros or garbage describes no disk: keep the usual one.
  if (d.tracks == 0 || d.sectors == 0 || d.sectors > kMaxSectorsPerTrack || sizeCode > kLargestSizeCode ||
      blockShift == 0 || blockShift > kLargestBlockShift || d.dirBlocks == 0 || d.reserved >= d.tracks * d.sides)
    return f;
  d.sectorSize = std::size_t{128} << sizeCode;
  d.blockSize = std::size_t{128} << blockShift;
  return d;
}

struct FileSystem {
  const Image& image;
  Format format;
  std::size_t blocks = 0;  // on the disk, the directory's included
  bool wideBlocks = false;  // 16-bit block numbers

  // Appends block n's bytes to out; false when the image lacks some of it.
  bool appendBlock(std::size_t n, std::vector<std::uint8_t>& out) const {
    const std::size_t sectorsPerBlock = std::max<std::size_t>(1, format.blockSize / format.sectorSize);
    bool whole = true;
    for (std::size_t i = 0; i < sectorsPerBlock; ++i) {
      const std::size_t logical = n * sectorsPerBlock + i;
      const std::size_t track = format.reserved + logical / format.sectors;
      std::size_t cylinder = track, side = 0;
      if (format.sides == 2 && format.successive)
        cylinder = track % format.tracks, side = track / format.tracks;
      else if (format.sides == 2)
        cylinder = track / 2, side = track % 2;
      const Sector* s = findSector(image, cylinder, side, logical % format.sectors);
      const std::size_t want = std::min(format.sectorSize, format.blockSize);
      if (!s) return false;
      const Bytes bytes = image.of(*s);
      const std::size_t have = std::min(want, bytes.size());
      out.insert(out.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(have));
      whole = whole && have == want;
    }
    return whole;
  }
};

struct Extent {
  std::size_t number;  // logical (16K) extent of the entry's last record
  std::size_t records;
  Bytes blockBytes;
};

struct FileEntries {
  std::uint8_t user;
  std::string name, ext;
  std::vector<Extent> extents;
};

std::string cleanField(Bytes raw) {
  std::string s;
  for (std::uint8_t c : raw) s.push_back(static_cast<char>(c & ~kAttributeBit));
  return s;
}

bool printable(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) >= 32; });
}

// A file's blocks in extent order, and what its directory entries say it
// holds. Every block is taken once on the whole disk: a block met again
// (within the file or from another) is a chain that loops.
void gather(const FileSystem& fs, FileEntries& file, std::vector<bool>& taken, DiskEntry& entry) {
  std::sort(file.extents.begin(), file.extents.end(),
            [](const Extent& a, const Extent& b) { return a.number < b.number; });
  const std::size_t pointers = fs.wideBlocks ? kBlockBytes / 2 : kBlockBytes;
  const std::size_t entryExtents = std::max<std::size_t>(1, pointers * fs.format.blockSize / kExtentSize);
  // The entries must count 0, 1, 2, ...: a number met twice loops, a gap
  // loses the rest. Only the entries up to the fault are read.
  std::size_t valid = 0;
  std::string chainFault;
  for (; valid < file.extents.size(); ++valid) {
    const std::size_t index = file.extents[valid].number / entryExtents;
    if (index == valid) continue;
    chainFault = index < valid ? "the extent chain loops" : "an extent of the file is missing";
    break;
  }
  std::vector<std::uint8_t> bytes;
  std::size_t size = 0;
  if (valid > 0) {
    const Extent& last = file.extents[valid - 1];
    size = (last.number * kRecordsPerExtent + last.records) * kRecordSize;
  }
  for (std::size_t i = 0; i < valid && entry.reason.empty() && bytes.size() < size; ++i) {
    const Extent& x = file.extents[i];
    for (std::size_t p = 0; p < pointers && bytes.size() < size; ++p) {
      const std::size_t n = fs.wideBlocks ? wordAt(x.blockBytes, 2 * p) : x.blockBytes[p];
      if (n == 0) break;
      if (n >= taken.size() || n < fs.format.dirBlocks) {
        entry.reason = "the directory points outside the image";
        break;
      }
      if (taken[n]) {
        entry.reason = "the extent chain loops";
        break;
      }
      taken[n] = true;
      if (!fs.appendBlock(n, bytes)) {
        entry.reason = "file cut short by the image's end";
        break;
      }
    }
  }
  if (bytes.size() > size) bytes.resize(size);
  entry.length = static_cast<std::uint32_t>(bytes.size());
  if (entry.reason.empty()) entry.reason = chainFault;
  if (entry.reason.empty() && bytes.size() < size) entry.reason = "the file's blocks hold less than its records";

  // A sound PLUS3DOS header makes the file what its tape-like header says.
  const Bytes all(bytes);
  if (all.size() >= kHeaderSize && startsWith(all, kHeaderSignature)) {
    unsigned sum = 0;
    for (std::size_t i = 0; i < kHeaderChecksumOffset; ++i) sum += all[i];
    if (static_cast<std::uint8_t>(sum) == all[kHeaderChecksumOffset]) {
      entry.hasPlus3Header = true;
      const std::uint8_t type = all[kHeaderTypeOffset];
      entry.kind = type <= static_cast<std::uint8_t>(EntryKind::bytes) ? static_cast<EntryKind>(type) : EntryKind::other;
      entry.length = wordAt(all, kHeaderLengthOffset);
      entry.param1 = wordAt(all, kHeaderParam1Offset);
      entry.param2 = wordAt(all, kHeaderParam2Offset);
      const std::size_t have = all.size() - kHeaderSize;
      // The header's own file length may say anything (2 GB): only the
      // bytes the blocks gave count.
      if (entry.reason.empty() && have < entry.length)
        entry.reason = "file cut short by the image's end: " + std::to_string(std::min<std::size_t>(have, entry.length)) +
                       " of " + std::to_string(entry.length) + " bytes";
      std::vector<std::uint8_t> body(all.begin() + kHeaderSize,
                                     all.begin() + static_cast<std::ptrdiff_t>(kHeaderSize + std::min<std::size_t>(have, entry.length)));
      entry.setOwned(std::move(body));
      return;
    }
  }
  // Without the header: code of its length.
  entry.kind = EntryKind::other;
  entry.setOwned(std::move(bytes));
}

}  // namespace

bool looksLikePlus3Dsk(std::span<const std::uint8_t> image) {
  return image.size() >= kInfoBlockSize &&
         (startsWith(image, kStandardSignature) || startsWith(image, kExtendedSignature));
}

DiskResult readPlus3Dsk(std::span<const std::uint8_t> image) {
  if (!looksLikePlus3Dsk(image))
    return refused(DiskFormat::plus3Dsk, image.size() < kInfoBlockSize ? DiskError::tooShort : DiskError::notThisFormat,
                   "no DSK disk information block");
  // Sectors are kept by 32-bit offsets.
  if (image.size() > kLargestImage)
    return refused(DiskFormat::plus3Dsk, DiskError::notThisFormat, "the image is larger than any disk");
  const Image sectors = indexSectors(image, startsWith(image, kExtendedSignature));
  FileSystem fs{sectors, readFormat(sectors)};
  const Format& f = fs.format;
  fs.blocks = (f.tracks * f.sides - f.reserved) * f.sectors * f.sectorSize / f.blockSize;
  fs.wideBlocks = fs.blocks > 256;
  if (fs.blocks <= f.dirBlocks)
    return refused(DiskFormat::plus3Dsk, DiskError::notThisFormat, "the disk's format record leaves no room for files");
  DiskResult result = emptyDisk(DiskFormat::plus3Dsk);
  Disk& disk = result.disk;

  // The directory's blocks; a missing sector leaves no entries there.
  std::vector<std::uint8_t> directory;
  for (std::size_t b = 0; b < f.dirBlocks; ++b) fs.appendBlock(b, directory);
  std::vector<FileEntries> files;
  std::vector<DiskEntry> garbage;
  // The catalogue in order: a file by its first entry, or a garbage entry.
  struct Slot {
    bool garbage;
    std::size_t index;
  };
  std::vector<Slot> order;
  std::map<std::string, std::size_t> byName;
  for (std::size_t at = 0; at + kDirEntrySize <= directory.size(); at += kDirEntrySize) {
    const Bytes e = Bytes(directory).subspan(at, kDirEntrySize);
    const std::uint8_t user = e[0];
    if (user == kUnusedEntry || user == kLabelUser || user == kTimestampUser) continue;
    std::string name = cleanField(e.subspan(kNameOffset, kNameSize));
    std::string ext = cleanField(e.subspan(kExtOffset, kExtSize));
    const std::size_t records = e[kRecordCountOffset];
    if (user > kLastUser || !printable(name) || !printable(ext) || records > kRecordsPerExtent) {
      DiskEntry bad;
      bad.name = std::move(name);
      bad.extension = std::move(ext);
      bad.reason = "directory entry of garbage";
      order.push_back({true, garbage.size()});
      garbage.push_back(std::move(bad));
      continue;
    }
    const std::size_t number = (e[kExtentHighOffset] & 0x3F) * std::size_t{32} + (e[kExtentLowOffset] & 0x1F);
    // A file is its user number, name and extension; a directory of many
    // names costs a look-up each, not a walk over the others.
    const auto [found, added] = byName.try_emplace(std::string(1, static_cast<char>(user)) + name + ext, files.size());
    if (added) {
      order.push_back({false, files.size()});
      files.push_back({user, std::move(name), std::move(ext), {}});
    }
    files[found->second].extents.push_back({number, records, e.subspan(kBlocksOffset, kBlockBytes)});
  }

  // Block numbers have at most 16 bits, whatever the disk claims.
  std::vector<bool> taken(std::min<std::size_t>(fs.blocks, kMaxBlocks), false);
  for (const Slot& slot : order) {
    if (slot.garbage) {
      disk.entries.push_back(std::move(garbage[slot.index]));
      continue;
    }
    FileEntries& file = files[slot.index];
    DiskEntry entry;
    entry.name = file.name;
    entry.extension = file.ext;
    gather(fs, file, taken, entry);
    disk.entries.push_back(std::move(entry));
  }
  const std::size_t used = f.dirBlocks + static_cast<std::size_t>(std::count(taken.begin(), taken.end(), true));
  disk.fileCount = disk.entries.size();
  disk.freeBytes = static_cast<std::uint32_t>((fs.blocks - std::min(used, fs.blocks)) * f.blockSize);
  return result;
}

}  // namespace zx::disk
