// SPDX-License-Identifier: GPL-3.0-or-later
// TR-DOS and +3 disk images built byte by byte, for the tests, the fuzz
// seeds and the bundled examples.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zx::test::disk {

using Bytes = std::vector<std::uint8_t>;

inline void addText(Bytes& out, std::string_view text, std::size_t size, char fill = ' ') {
  std::string padded(text.substr(0, std::min(text.size(), size)));
  padded.resize(size, fill);
  out.insert(out.end(), padded.begin(), padded.end());
}
inline void addWord(Bytes& out, unsigned value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
  out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}
inline void putWord(Bytes& out, std::size_t at, unsigned value) {
  out[at] = static_cast<std::uint8_t>(value & 0xFF);
  out[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

constexpr std::size_t kTrdosSector = 256;
inline std::size_t sectorsFor(std::size_t bytes) { return (bytes + kTrdosSector - 1) / kTrdosSector; }

// A TR-DOS file: the 14 bytes of its header (name, type letter, the two
// parameter words, the sector count) and the bytes its sectors hold.
struct TrdosFile {
  Bytes header;
  Bytes sectors;  // filled up to whole sectors
};

inline TrdosFile trdosFile(std::string_view name, char type, unsigned paramA, unsigned paramB, const Bytes& body) {
  TrdosFile f;
  addText(f.header, name, 8);
  f.header.push_back(static_cast<std::uint8_t>(type));
  addWord(f.header, paramA);
  addWord(f.header, paramB);
  f.header.push_back(static_cast<std::uint8_t>(sectorsFor(body.size())));
  f.sectors = body;
  f.sectors.resize(sectorsFor(body.size()) * kTrdosSector, 0);
  return f;
}

// A BASIC file: program and variables, then 128, 170 and the autostart line.
inline TrdosFile trdosBasic(std::string_view name, const Bytes& data, unsigned programLength, unsigned line) {
  Bytes body = data;
  body.insert(body.end(), {0x80, 0xAA});
  addWord(body, line);
  return trdosFile(name, 'B', static_cast<unsigned>(data.size()), programLength, body);
}

inline TrdosFile trdosCode(std::string_view name, unsigned start, const Bytes& data) {
  return trdosFile(name, 'C', start, static_cast<unsigned>(data.size()), data);
}

// A .TRD image: the files from track 1 on, the catalogue and the disk
// information sector; deleted counts the entries marked deleted (first name
// byte 1) among the files. size 0 is the disk type's whole size.
inline Bytes trdImage(const std::vector<TrdosFile>& files, std::string_view label, std::uint8_t diskType = 0x16,
                      std::size_t size = 0) {
  const std::size_t tracks = diskType == 0x16 ? 160 : diskType == 0x19 ? 40 : 80;
  const std::size_t totalSectors = tracks * 16;
  Bytes image(std::max<std::size_t>(tracks * 16 * kTrdosSector, 9 * kTrdosSector), 0);
  std::size_t sector = 16, deleted = 0;
  for (std::size_t i = 0; i < files.size() && i < 128; ++i) {
    const TrdosFile& f = files[i];
    std::copy(f.header.begin(), f.header.end(), image.begin() + static_cast<std::ptrdiff_t>(i * 16));
    image[i * 16 + 14] = static_cast<std::uint8_t>(sector % 16);
    image[i * 16 + 15] = static_cast<std::uint8_t>(sector / 16);
    if (f.header[0] == 1) ++deleted;
    std::copy(f.sectors.begin(), f.sectors.end(), image.begin() + static_cast<std::ptrdiff_t>(sector * kTrdosSector));
    sector += f.sectors.size() / kTrdosSector;
  }
  const std::size_t info = 8 * kTrdosSector;
  image[info + 225] = static_cast<std::uint8_t>(sector % 16);
  image[info + 226] = static_cast<std::uint8_t>(sector / 16);
  image[info + 227] = diskType;
  image[info + 228] = static_cast<std::uint8_t>(files.size());
  putWord(image, info + 229, static_cast<unsigned>(totalSectors - sector));
  image[info + 231] = 16;
  std::fill(image.begin() + static_cast<std::ptrdiff_t>(info + 234), image.begin() + static_cast<std::ptrdiff_t>(info + 243), ' ');
  image[info + 244] = static_cast<std::uint8_t>(deleted);
  Bytes name;
  addText(name, label, 8);
  std::copy(name.begin(), name.end(), image.begin() + static_cast<std::ptrdiff_t>(info + 245));
  if (size) image.resize(size, 0);
  return image;
}

// An .SCL image: signature, count, headers, sectors and the sum.
inline Bytes sclImage(const std::vector<TrdosFile>& files) {
  Bytes image;
  addText(image, "SINCLAIR", 8);
  image.push_back(static_cast<std::uint8_t>(files.size()));
  for (const TrdosFile& f : files) image.insert(image.end(), f.header.begin(), f.header.end());
  for (const TrdosFile& f : files) image.insert(image.end(), f.sectors.begin(), f.sectors.end());
  std::uint32_t sum = 0;
  for (std::uint8_t b : image) sum += b;
  addWord(image, sum & 0xFFFF);
  addWord(image, sum >> 16);
  return image;
}

// A Hobeta file: the header without start sector and track, the sector count
// as the high byte of a word, the checksum, then the sectors.
inline Bytes hobetaFile(const TrdosFile& f) {
  Bytes image(f.header.begin(), f.header.begin() + 13);
  image.push_back(0);
  image.push_back(f.header[13]);
  unsigned sum = 0;
  for (std::uint8_t b : image) sum += b;
  addWord(image, (sum * 257 + 105) & 0xFFFF);
  image.insert(image.end(), f.sectors.begin(), f.sectors.end());
  return image;
}

// The 128-byte PLUS3DOS header in front of a file's data.
inline Bytes plus3File(unsigned type, unsigned param1, unsigned param2, const Bytes& data) {
  Bytes f(128 + data.size(), 0);
  const std::string_view signature = "PLUS3DOS\x1A\x01";  // signature, soft end of file, issue 1; version 0
  std::copy(signature.begin(), signature.end(), f.begin());
  const std::size_t total = data.size() + 128;  // the file's length with the header, 32 bits
  putWord(f, 11, static_cast<unsigned>(total & 0xFFFF));
  putWord(f, 13, static_cast<unsigned>(total >> 16));
  f[15] = static_cast<std::uint8_t>(type);  // the tape-like header: type, length, param1, param2
  putWord(f, 16, static_cast<unsigned>(data.size()));
  putWord(f, 18, param1);
  putWord(f, 20, param2);
  unsigned sum = 0;
  for (std::size_t i = 0; i < 127; ++i) sum += f[i];
  f[127] = static_cast<std::uint8_t>(sum);
  std::copy(data.begin(), data.end(), f.begin() + 128);
  return f;
}

// A file of a +3 disk: its name, extension and bytes (PLUS3DOS header
// included or not).
struct Plus3File {
  std::string name, ext;
  Bytes bytes;
};

// The directory entries of the usual +3 format (1K blocks, 16 a entry,
// blocks 0 and 1 the directory): the files' blocks from block 2 on. The
// sectors of the 39 data tracks after the reserved one, in logical order.
inline Bytes plus3Data(const std::vector<Plus3File>& files) {
  constexpr std::size_t kBlock = 1024, kDataSize = 39 * 9 * 512;
  Bytes data(kDataSize, 0xE5);
  std::size_t dir = 0, block = 2;
  for (const Plus3File& f : files) {
    const std::size_t records = (f.bytes.size() + 127) / 128;
    const std::size_t blocks = (f.bytes.size() + kBlock - 1) / kBlock;
    std::copy(f.bytes.begin(), f.bytes.end(), data.begin() + static_cast<std::ptrdiff_t>(block * kBlock));
    for (std::size_t extent = 0; extent * 16 < std::max<std::size_t>(blocks, 1); ++extent) {
      Bytes e;
      e.push_back(0);
      addText(e, f.name, 8);
      addText(e, f.ext, 3);
      const std::size_t left = records - std::min(records, extent * 128);
      e.insert(e.end(), {static_cast<std::uint8_t>(extent & 0x1F), 0, static_cast<std::uint8_t>(extent >> 5),
                         static_cast<std::uint8_t>(std::min<std::size_t>(left, 128))});
      for (std::size_t i = 0; i < 16; ++i) {
        const std::size_t n = extent * 16 + i;
        e.push_back(n < blocks ? static_cast<std::uint8_t>(block + n) : 0);
      }
      std::copy(e.begin(), e.end(), data.begin() + static_cast<std::ptrdiff_t>(dir));
      dir += 32;
    }
    block += blocks;
  }
  return data;
}

// A 40-track .DSK of 9 sectors of 512 bytes (ids 1 to 9) per track, on one
// side or two (their tracks alternating, as the image keeps them): the first
// track holds the format record in its first sector (0xE5 when empty), the
// rest is data in logical order. Extended: the track size table and each
// sector's stored length.
inline Bytes plus3Dsk(const Bytes& data, bool extended, const Bytes& formatRecord = {}, unsigned sides = 1) {
  constexpr std::size_t kTracks = 40, kSectors = 9, kSectorSize = 512;
  constexpr std::size_t kTrackSize = 256 + kSectors * kSectorSize;
  Bytes image;
  addText(image, extended ? "EXTENDED CPC DSK File\r\nDisk-Info\r\n" : "MV - CPCEMU Disk-File\r\nDisk-Info\r\n", 34);
  addText(image, "zxtools", 14);
  image.push_back(kTracks);
  image.push_back(static_cast<std::uint8_t>(sides));
  addWord(image, extended ? 0 : static_cast<unsigned>(kTrackSize));
  for (std::size_t t = 0; t < kTracks * sides && extended; ++t) image.push_back(kTrackSize / 256);
  image.resize(256, 0);
  for (std::size_t t = 0; t < kTracks * sides; ++t) {
    const auto cylinder = static_cast<std::uint8_t>(t / sides), side = static_cast<std::uint8_t>(t % sides);
    Bytes track;
    addText(track, "Track-Info\r\n", 12);
    track.resize(16, 0);
    track.insert(track.end(), {cylinder, side, 0, 0, 2, kSectors, 0x4E, 0xE5});
    for (std::size_t s = 0; s < kSectors; ++s) {
      track.insert(track.end(), {cylinder, side, static_cast<std::uint8_t>(s + 1), 2, 0, 0});
      addWord(track, extended ? static_cast<unsigned>(kSectorSize) : 0);
    }
    track.resize(256, 0);
    Bytes sectors(kSectors * kSectorSize, 0xE5);
    if (t == 0) {
      std::copy(formatRecord.begin(), formatRecord.end(), sectors.begin());
    } else {
      const std::size_t from = (t - 1) * kSectors * kSectorSize;
      for (std::size_t i = 0; i < sectors.size() && from + i < data.size(); ++i) sectors[i] = data[from + i];
    }
    image.insert(image.end(), track.begin(), track.end());
    image.insert(image.end(), sectors.begin(), sectors.end());
  }
  return image;
}

}  // namespace zx::test::disk
