// The snapshot image every snapshot tool loads into, and the one path into it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "common/filename.h"
#include "common/text.h"

namespace zx {

// The longest file read (a .PRG, 256 + 49152 bytes) plus the decoded .Z80 header.
constexpr std::size_t kSnapshotFileArea = 49408;
constexpr std::size_t kSnapshotImageSize = kSnapshotFileArea + 99;
using SnapshotImage = std::array<std::uint8_t, kSnapshotImageSize>;

constexpr std::size_t kRamSize = 49152;
constexpr std::uint16_t kRamStart = 16384;
constexpr std::size_t kScreenBitmapSize = 6144;
constexpr std::size_t kAttributeSize = 768;
constexpr std::size_t kScreenSize = kScreenBitmapSize + kAttributeSize;

// System variables, by address.
constexpr std::uint16_t kSysChars = 23606;
constexpr std::uint16_t kSysBordcr = 23624;
constexpr std::uint16_t kSysVars = 23627;
constexpr std::uint16_t kSysProg = 23635;
constexpr std::uint16_t kSysUdg = 23675;
constexpr std::uint16_t kSysAttrP = 23693;

using FormatCode = std::uint8_t;
constexpr FormatCode kFormatUnknown = 0;
constexpr FormatCode kFormatScr = 1;
constexpr FormatCode kFormatSpectrumSp = 2;
constexpr FormatCode kFormatZ80 = 3;
constexpr FormatCode kFormatSna = 4;
constexpr FormatCode kFormatSem = 5;
constexpr FormatCode kFormatVgaspecSp = 6;
constexpr FormatCode kFormatPrg = 7;

struct SnapshotView {
  std::size_t screen = 0;             // offset of the 6144-byte bitmap in the image
  std::size_t attributes = 0;         // screen + 6144
  std::optional<std::size_t> ram;     // offset of address 16384; none for .SCR
  std::uint8_t border = 0;            // 0 to 7
  std::uint8_t attrP = 0;
};

// Cleans name in place (blanks removed, upper case), splits it and tells the
// format by its extension (and, for .SP, by the file's size).
FormatCode detectFormat(Text& name, FileNameParts& parts);
bool isSpectrumSp(std::string_view name);
bool loadSnapshot(FormatCode code, std::string_view name, SnapshotImage& image,
                  SnapshotView& view, bool allowScr);
bool allAreasFilled(const std::uint8_t* flags, std::size_t lastIndex);

// The readers behind loadSnapshot.
bool loadSp(std::string_view name, SnapshotImage& image);
bool loadVgaspec(std::string_view name, SnapshotImage& image);
bool loadSna(std::string_view name, SnapshotImage& image);
bool loadPrg(std::string_view name, SnapshotImage& image);
bool loadSem(std::string_view name, SnapshotImage& image);
// 0 loaded, 1 open/read/close failed or short, 2 the length is not 6912.
std::uint8_t loadScr(std::string_view name, SnapshotImage& image);

}  // namespace zx
