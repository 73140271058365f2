// .SCR: a bare screen dump of 6912 bytes (bitmap and attributes), the bitmap
// alone (6144), or a screen saved on a +3 disk: a 128-byte +3DOS header, then
// the 6912 bytes (7040).
#include "snapshot/reader_support.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <string_view>

namespace zx {

namespace {

// The attribute the ROM's CLS leaves: black ink on white paper.
constexpr std::uint8_t kClsAttribute = 56;

// The +3DOS header.
constexpr std::size_t kPlus3HeaderSize = 128;
constexpr std::size_t kPlus3FileSize = kPlus3HeaderSize + kScreenSize;  // 7040
constexpr std::string_view kPlus3Signature = "PLUS3DOS";
constexpr std::size_t kSoftEof = 8;
constexpr std::uint8_t kSoftEofByte = 26;
constexpr std::size_t kFileLength = 11;  // dword: the whole file, header included
constexpr std::size_t kChecksum = 127;   // the sum of bytes 0 to 126, modulo 256

std::uint32_t dwordAt(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return wordAt(bytes, offset) | static_cast<std::uint32_t>(wordAt(bytes, offset + 2)) << 16;
}

Status checkPlus3Header(std::span<const std::uint8_t> bytes) {
  if (!std::equal(kPlus3Signature.begin(), kPlus3Signature.end(), bytes.begin()) ||
      bytes[kSoftEof] != kSoftEofByte)
    return failed("bad signature");
  const unsigned sum = std::accumulate(bytes.begin(), bytes.begin() + kChecksum, 0u);
  if ((sum & 0xFF) != bytes[kChecksum]) return failed("the header's checksum does not match");
  if (dwordAt(bytes, kFileLength) != kPlus3FileSize) return failed("bad header");
  return succeeded();
}

}  // namespace

Status readScr(std::span<const std::uint8_t> bytes, Snapshot& out) {
  std::span<const std::uint8_t> screen;
  if (bytes.size() == kScreenSize || bytes.size() == kScreenBitmapSize) {
    screen = bytes;
  } else if (bytes.size() == kPlus3FileSize) {
    if (Status e = checkPlus3Header(bytes); !e) return e;
    screen = bytes.subspan(kPlus3HeaderSize);
  } else {
    return sizeRefused("wrong size", SnapshotFormat::Scr, bytes.size());
  }
  startSnapshot(out, SnapshotFormat::Scr);
  out.hasRam = false;
  std::memcpy(out.ram.data(), screen.data(), screen.size());
  std::fill(out.ram.begin() + static_cast<std::ptrdiff_t>(screen.size()),
            out.ram.begin() + kScreenSize, kClsAttribute);
  std::fill(out.ram.begin() + kScreenSize, out.ram.end(), 0);
  return succeeded();
}

}  // namespace zx
