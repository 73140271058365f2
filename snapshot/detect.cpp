// Format detection by extension and the load dispatcher.
#include <algorithm>

#include "common/files.h"
#include "snapshot/read_file.h"
#include "snapshot/z80.h"

namespace zx {

namespace {

struct ExtensionFormat {
  std::string_view ext;
  FormatCode code;  // .SP is told apart by its size
};

constexpr ExtensionFormat kExtensionFormats[] = {
    {".Z80", kFormatZ80}, {".SP", kFormatSpectrumSp}, {".SCR", kFormatScr},
    {".SNA", kFormatSna}, {".SEM", kFormatSem},       {".PRG", kFormatPrg},
};

constexpr std::size_t kSpectrumSpSize = 49190;
constexpr std::size_t kAttrPInRam = kSysAttrP - kRamStart;   // 7309
constexpr std::size_t kBordcrInRam = kSysBordcr - kRamStart;  // 7240
constexpr std::uint8_t kScrAttrP = 7;

// RAM offset in the image, by format code.
constexpr std::size_t kRamBase[] = {0, 0, 38, 0, 27, 6, 32, 256};

}  // namespace

FormatCode detectFormat(Text& name, FileNameParts& parts) {
  removeSpaces(name);
  upperCase(name);
  parts = splitFileName(name);
  auto match = std::find_if(std::begin(kExtensionFormats), std::end(kExtensionFormats),
                            [&](const ExtensionFormat& f) { return f.ext == parts.ext; });
  if (match == std::end(kExtensionFormats)) return kFormatUnknown;
  if (match->code == kFormatSpectrumSp && !isSpectrumSp(name)) return kFormatVgaspecSp;
  return match->code;
}

// A file that cannot be sized counts as "SPECTRUM" (and then fails to load).
bool isSpectrumSp(std::string_view name) {
  std::uint64_t length = 0;
  return !fileLength(name, length) || length == kSpectrumSpSize;
}

bool allAreasFilled(const std::uint8_t* flags, std::size_t lastIndex) {
  return std::all_of(flags, flags + lastIndex + 1, [](std::uint8_t f) { return f != 0; });
}

bool loadSnapshot(FormatCode code, std::string_view name, SnapshotImage& image,
                  SnapshotView& view, bool allowScr) {
  bool loaded = false;
  switch (code) {
    case kFormatScr:
      if (!allowScr || loadScr(name, image) != 0) return false;
      view = SnapshotView{0, kScreenBitmapSize, std::nullopt, 0, kScrAttrP};
      return true;
    case kFormatSpectrumSp: loaded = loadSp(name, image); break;
    case kFormatZ80: loaded = loadZ80(name, image) == 0; break;
    case kFormatSna: loaded = loadSna(name, image); break;
    case kFormatSem: loaded = loadSem(name, image); break;
    case kFormatVgaspecSp: loaded = loadVgaspec(name, image); break;
    case kFormatPrg: loaded = loadPrg(name, image); break;
    default: return false;
  }
  if (!loaded) return false;
  std::size_t base = kRamBase[code];
  view.screen = base;
  view.attributes = base + kScreenBitmapSize;
  view.ram = base;
  view.border = (image[base + kBordcrInRam] >> 3) & 7;
  view.attrP = image[base + kAttrPInRam];
  return code != kFormatZ80 || allAreasFilled(image.data() + kZ80InfoOffset, 2);
}

}  // namespace zx
