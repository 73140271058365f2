#include "repacker/repacker.h"

#include <algorithm>
#include <cstring>

#include "common/console.h"
#include "common/fatal.h"
#include "common/files.h"
#include "snapshot/z80.h"

namespace zx {

namespace {

// .SEM layout.
constexpr std::uint8_t kSignatureLength = 5;
constexpr std::string_view kSignature = "SPEC1";
constexpr std::size_t kSemRam = 6;
constexpr std::size_t kSemAf = 49158;  // then BC DE HL AF' BC' DE' HL' PC SP IX IY I R IFF1 IFF2 IM

// Register fields of the sources, by image offset.
struct WordPlaces {
  std::size_t af, bc, de, hl, afAlt, bcAlt, deAlt, hlAlt, pc, sp, ix, iy, i, r;
};
// "SPECTRUM" .SP; "VGASPEC" has the same header without its first six bytes.
constexpr WordPlaces kSpectrumSp{12, 6, 8, 10, 24, 18, 20, 22, 30, 28, 14, 16, 27, 26};
constexpr std::size_t kSpectrumSpStatus = 36;
constexpr std::size_t kVgaspecShift = 6;
// .SNA: PC popped behind the file, SP already raised past it.
constexpr WordPlaces kSna{21, 13, 11, 9, 7, 5, 3, 1, 49179, 23, 17, 15, 0, 20};
constexpr std::size_t kSnaIff = 19;
constexpr std::size_t kSnaIm = 25;
// .PRG: AF, R and PC popped behind the file.
constexpr WordPlaces kPrg{49408, 234, 232, 236, 230, 226, 224, 228, 49412, 240, 222, 220, 239, 49410};
constexpr std::size_t kPrgIff = 238;
constexpr std::uint8_t kPrgIm2Vector = 63;  // I = 63 marks interrupt mode 2

constexpr std::uint8_t kStatusIff1 = 0x01;
constexpr std::uint8_t kStatusIm2 = 0x02;
constexpr std::uint8_t kStatusIff2 = 0x04;

// Messages, in code page 437 (0x81 is the u with umlaut).
constexpr std::string_view kWrongParameters = "Falsche Parameter!";
constexpr std::string_view kNoMemory = "Zu wenig verf\x81gbarer Hauptspeicher!";
constexpr std::string_view kUnknownFormat = "Illegale Datei-Extension - Unbekanntes Format!";
constexpr std::string_view kAlreadySem = "\"SPECEMU\"-Format liegt bereits vor!";

constexpr int kExitFailure = 1;

SemRegisters fromPlaces(const SnapshotImage& image, const WordPlaces& p, std::size_t shift) {
  const std::uint8_t* b = image.data();
  auto w = [&](std::size_t offset) { return wordAt(b, offset - shift); };
  return SemRegisters{w(p.af), w(p.bc), w(p.de), w(p.hl), w(p.afAlt), w(p.bcAlt),
                      w(p.deAlt), w(p.hlAlt), w(p.pc), w(p.sp), w(p.ix), w(p.iy),
                      b[p.i - shift], b[p.r - shift], 0, 0, 0};
}

std::uint16_t flagsLowAccumulatorHigh(std::uint16_t accumulatorLowFlagsHigh) {
  return static_cast<std::uint16_t>((accumulatorLowFlagsHigh >> 8) | (accumulatorLowFlagsHigh << 8));
}

Text formatLine(FormatCode code, const SnapshotImage& image) {
  switch (code) {
    case kFormatSpectrumSp: return "Konvertiere \"SPECTRUM\"-Format zu \"SPECEMU\"-Format:";
    case kFormatZ80:
      return "Konvertiere \"Z80\"-Format V." + std::to_string(readZ80Info(image).version) +
             " zu \"SPECEMU\"-Format:";
    case kFormatSna: return "Konvertiere \"JPP\"-Format zu \"SPECEMU\"-Format:";
    case kFormatVgaspecSp: return "Konvertiere \"VGASPEC\"-Format zu \"SPECEMU\"-Format:";
    default: return "Konvertiere \"SPECEM\"-Format zu \"SPECEMU\"-Format:";
  }
}

constexpr std::string_view kBanner[] = {
    "",
    "*****************************************",
    "*    Sinclair ZX SPECTRUM - Converter   *",
    "*                                       *",
    "*---------------- V.1.01 ---------------*",
    "*                                       *",
    "*   Snapshots  .Z80 .SNA .SP .PRG  zu   *",
    "*   .SEM  f\x81r den SPECEMU-Emulator      *",
    "*****************************************",
    "",
};
constexpr std::string_view kUsage[] = {
    "\a\a",
    "Benutzung:  REPACKER <Dateiname>.<Extension>",
    "     oder:  REPACKER <Dateiname>.<Extension> <Zieldatei>[.SEM]",
    "",
    "Verf\x81gbare Extensionen: *.Z80  *.SNA  *.SP  *.PRG",
    "",
};

void showErrorBox(std::string_view message) {
  std::vector<std::string> lines(std::begin(kBanner), std::end(kBanner));
  lines.emplace_back(message);
  lines.insert(lines.end(), std::begin(kUsage), std::end(kUsage));
  consoleWriteLines(lines);
}

int fail(std::string_view message) {
  showErrorBox(message);
  return kExitFailure;
}

}  // namespace

SemRegisters semRegistersOf(FormatCode code, const SnapshotImage& image) {
  SemRegisters regs{};
  switch (code) {
    case kFormatSpectrumSp:
    case kFormatVgaspecSp: {
      std::size_t shift = code == kFormatVgaspecSp ? kVgaspecShift : 0;
      regs = fromPlaces(image, kSpectrumSp, shift);
      std::uint8_t status = image[kSpectrumSpStatus - shift];
      regs.iff1 = (status & kStatusIff1) != 0;
      regs.iff2 = (status & kStatusIff2) != 0;
      regs.interruptMode = (status & kStatusIm2) ? 2 : 1;
      break;
    }
    case kFormatSna: {
      regs = fromPlaces(image, kSna, 0);
      std::uint8_t flags = image[kSnaIff];
      // Snapshots resumed by RETN often record only IFF2: RETN copies it to IFF1.
      regs.iff1 = (flags & (kStatusIff1 | kStatusIff2)) != 0;
      regs.iff2 = (flags & kStatusIff2) != 0;
      regs.interruptMode = image[kSnaIm];
      break;
    }
    case kFormatPrg: {
      regs = fromPlaces(image, kPrg, 0);
      regs.iff1 = regs.iff2 = image[kPrgIff] & 1;
      regs.interruptMode = regs.i == kPrgIm2Vector ? 2 : 1;
      break;
    }
    case kFormatZ80: {
      Z80Info z = readZ80Info(image);
      // Z80Info keeps A low and F high; the pair goes out F low, A high, as
      // every other source stores it.
      regs = SemRegisters{flagsLowAccumulatorHigh(z.af), z.bc, z.de, z.hl,
                          flagsLowAccumulatorHigh(z.afAlt), z.bcAlt, z.deAlt, z.hlAlt,
                          z.pc, z.sp, z.ix, z.iy, z.i, z.r, z.iff1, z.iff2, z.interruptMode};
      break;
    }
    default: break;
  }
  return regs;
}

void buildSemImage(std::uint8_t* target, const SemRegisters& r, const std::uint8_t* ram) {
  const std::uint16_t words[] = {r.af, r.bc, r.de, r.hl, r.afAlt, r.bcAlt, r.deAlt, r.hlAlt,
                                 r.pc, r.sp, r.ix, r.iy, r.i, r.r, r.iff1, r.iff2,
                                 r.interruptMode};
  std::size_t offset = kSemAf;
  for (std::uint16_t word : words) {
    putWord(target, offset, word);
    offset += 2;
  }
  std::memcpy(target + kSemRam, ram, kRamSize);
}

int runRepacker(const std::vector<std::string>& args) {
  static SnapshotImage image;
  if (args.empty() || args.size() > 2) return fail(kWrongParameters);

  std::uint8_t* target = nullptr;
  if (!guardedGetMem(target, kSemBufferSize)) return fail(kNoMemory);
  struct Release {
    std::uint8_t*& buffer;
    ~Release() { guardedFreeMem(buffer, kSemBufferSize); }
  } release{target};

  Text source = args[0];
  FileNameParts parts;
  FormatCode code = detectFormat(source, parts);
  SnapshotView view;
  // The cleaned name tells the format; the file is the one the name as typed gives.
  const std::string onDisk = findInputFile(args[0], source);
  if (!loadSnapshot(code, onDisk, image, view, false)) return fail(kUnknownFormat);
  if (code == kFormatSem) return fail(kAlreadySem);

  // Used exactly as it is spelt: on Linux OUT.SEM and out.sem are two files.
  Text targetName;
  if (args.size() == 1) {
    targetName = onDisk.substr(0, std::min(extensionStart(onDisk), onDisk.size())) + ".SEM";
  } else {
    targetName = args[1];
    addDefaultExtension(targetName, ".SEM");
  }
  const Text writeError = "Fehler beim Schreiben von " + targetName + "!";

  AtomicFile file;
  if (!file.create(targetName)) return fail(writeError);

  target[0] = kSignatureLength;
  std::copy(kSignature.begin(), kSignature.end(), target + 1);
  consoleWriteLine(formatLine(code, image));
  buildSemImage(target, semRegistersOf(code, image), image.data() + *view.ram);

  if (!file.write(target, kSemFileSize) || !file.commit()) {
    consoleWriteLine(writeError);
    return kExitFailure;
  }
  consoleWriteLine("Datei " + targetName + " geschrieben.");
  return 0;
}

}  // namespace zx
