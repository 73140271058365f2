// SPDX-License-Identifier: GPL-3.0-or-later
// .SCR: a bare screen dump of 6912 bytes (bitmap and attributes), the bitmap
// alone (6144), or a screen saved on a +3 disk: a 128-byte +3DOS header, then
// the 6912 bytes (7040). The emulators' kinds beside them: 6912 bytes and a
// 64-byte ULAplus palette (6976); the Timex hi-colour screen, the bitmap and
// its 6144-byte colour map (12288); the Timex hi-res screen, two bitmaps and
// the port FF byte that set the mode (12289); each Timex kind with a ULAplus
// palette behind (12352, 12353). The Timex second area goes where the
// machine keeps it, at 24576.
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

// The Timex kinds.
constexpr std::size_t kTimexSecondArea = 24576 - kRamStart;
constexpr std::size_t kHiColourSize = 2 * kScreenBitmapSize;  // 12288
constexpr std::size_t kHiResSize = kHiColourSize + 1;         // 12289: the mode byte last
constexpr std::uint8_t kHiColourMode = 2;                     // port FF bits 0 to 2
constexpr std::uint8_t kHiResMode = 6;
constexpr std::uint8_t kHiResColourBits = 0x38;               // bits 3 to 5 of the mode byte
constexpr std::size_t kPaletteSize = 64;                      // ULAplus, behind any kind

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

void startScreen(Snapshot& out) {
  startSnapshot(out, SnapshotFormat::Scr);
  out.hasRam = false;
  std::fill(out.ram.begin(), out.ram.end(), 0);
}

void takePalette(std::span<const std::uint8_t> palette, Snapshot& out) {
  UlaPlusPalette ulaPlus{.enabled = true};
  std::copy(palette.begin(), palette.end(), ulaPlus.registers.begin());
  out.ulaPlus = ulaPlus;
}

// The bitmap, the second area (a colour map or a second bitmap), the mode.
void readTimexScreen(std::span<const std::uint8_t> bytes, Snapshot& out) {
  startScreen(out);
  std::copy_n(bytes.begin(), kScreenBitmapSize, out.ram.begin());
  std::copy_n(bytes.begin() + kScreenBitmapSize, kScreenBitmapSize, out.ram.begin() + kTimexSecondArea);
  out.timexScld = kHiColourMode;
  if (bytes.size() == kHiResSize || bytes.size() == kHiResSize + kPaletteSize)
    out.timexScld = static_cast<std::uint8_t>(kHiResMode | (bytes[kHiColourSize] & kHiResColourBits));
  if (bytes.size() > kHiResSize) takePalette(bytes.last(kPaletteSize), out);
}

}  // namespace

Status readScr(std::span<const std::uint8_t> bytes, Snapshot& out) {
  std::span<const std::uint8_t> screen;
  switch (bytes.size()) {
    case kHiColourSize:
    case kHiResSize:
    case kHiColourSize + kPaletteSize:
    case kHiResSize + kPaletteSize:
      readTimexScreen(bytes, out);
      return succeeded();
    case kScreenSize + kPaletteSize:
      startScreen(out);
      std::copy_n(bytes.begin(), kScreenSize, out.ram.begin());
      takePalette(bytes.subspan(kScreenSize), out);
      return succeeded();
    default: break;
  }
  if (bytes.size() == kScreenSize || bytes.size() == kScreenBitmapSize) {
    screen = bytes;
  } else if (bytes.size() == kPlus3FileSize) {
    if (Status e = checkPlus3Header(bytes); !e) return e;
    screen = bytes.subspan(kPlus3HeaderSize);
  } else {
    return sizeRefused("wrong size", SnapshotFormat::Scr, bytes.size());
  }
  startScreen(out);
  std::memcpy(out.ram.data(), screen.data(), screen.size());
  std::fill(out.ram.begin() + static_cast<std::ptrdiff_t>(screen.size()),
            out.ram.begin() + kScreenSize, kClsAttribute);
  return succeeded();
}

}  // namespace zx
