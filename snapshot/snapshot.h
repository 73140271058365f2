// SPDX-License-Identifier: GPL-3.0-or-later
// The typed snapshot every reader fills and every snapshot tool reads, the
// table of formats, and the one path from a file's bytes to a snapshot.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/filename.h"
#include "common/status.h"
#include "common/text.h"

namespace zx {

constexpr std::size_t kRamSize = 49152;  // 16384..65535
constexpr std::uint16_t kRamStart = 16384;
constexpr std::size_t kScreenBitmapSize = 6144;
constexpr std::size_t kAttributeSize = 768;
constexpr std::size_t kScreenSize = kScreenBitmapSize + kAttributeSize;
using Ram48 = std::array<std::uint8_t, kRamSize>;

// System variables, by address.
constexpr std::uint16_t kSysChars = 23606;
constexpr std::uint16_t kSysBordcr = 23624;
constexpr std::uint16_t kSysVars = 23627;
constexpr std::uint16_t kSysProg = 23635;
constexpr std::uint16_t kSysUdg = 23675;
constexpr std::uint16_t kSysAttrP = 23693;

// The machines the readers take. The 128K family pages its RAM through port
// 7FFD; the Timex machines count as 48K ones, their RAM map being the 48K one.
enum class Machine : std::uint8_t {
  Spectrum48K,
  Spectrum128K,
  Spectrum16K,
  SpectrumPlus2,
  SpectrumPlus2A,
  SpectrumPlus3,
  Pentagon128,
  Scorpion256,
  TimexTc2048,
  TimexTc2068,
};

// Whether the machine pages its RAM through port 7FFD (the 128K family).
bool pagesBy7ffd(Machine machine);
// Whether port 1FFD pages it further (+2A, +3, Scorpion).
bool pagesBy1ffd(Machine machine);
bool isTimex(Machine machine);
// The RAM banks the machine has, one bit a bank (bit n: bank n), in the 128K
// numbering: a 48K machine's RAM is banks 5, 2 and 0, a 16K's bank 5.
std::uint16_t machineBanks(Machine machine);
// Short, as listings show it: "48K", "+2A", "Pentagon".
std::string_view machineName(Machine machine);

constexpr std::size_t kBankSize = 16384;
constexpr std::size_t kMaxBanks = 16;  // the Scorpion's 256K

// One per row of the format table.
enum class SnapshotFormat : std::uint8_t { Scr, SpectrumSp, VgaspecSp, Z80, Sna, Sem, Prg, Szx };

struct Z80Registers {
  std::uint16_t af = 0, bc = 0, de = 0, hl = 0;  // AF: F low, A high
  std::uint16_t afAlt = 0, bcAlt = 0, deAlt = 0, hlAlt = 0;
  std::uint16_t ix = 0, iy = 0, sp = 0, pc = 0;
  std::uint8_t i = 0, r = 0;
  bool iff1 = false, iff2 = false;
  std::uint8_t interruptMode = 0;  // as stored: 0, 1 or 2 (a .Z80 may say 3)
};

// The ULAplus palette a .SZX keeps (its PLTT block).
struct UlaPlusPalette {
  bool enabled = false;  // the 64-colour mode is on
  std::array<std::uint8_t, 64> registers{};
};

struct Snapshot {
  SnapshotFormat format = SnapshotFormat::Scr;
  Machine machine = Machine::Spectrum48K;
  Z80Registers registers;
  // What the CPU sees at 16384..65535: the banks the paging puts there (a 16K
  // machine reads 255 above 32767). For .SCR only the first 6912 bytes (the
  // screen) hold data and hasRam is false.
  Ram48 ram{};
  bool hasRam = false;
  // Every RAM bank the file holds, by its number (machineBanks): bank n at
  // n * kBankSize. Only held banks are written; bankBytes reads them.
  std::array<std::uint8_t, kMaxBanks * kBankSize> banks;
  std::uint16_t heldBanks = 0;               // bit n: bank n is held
  std::optional<std::uint8_t> storedBorder;  // the border the file itself stores, 0..7
  std::uint8_t last7ffd = 0;                 // the 128K family only
  std::uint8_t last1ffd = 0;                 // +2A, +3 and Scorpion only
  std::optional<std::uint8_t> timexScld;     // port FF (screen mode), Timex only
  std::optional<std::uint8_t> timexPaging;   // port F4 (DOCK/EXROM chunks), Timex only
  std::optional<UlaPlusPalette> ulaPlus;
  std::uint8_t z80Version = 0;               // 1..3 for .Z80, else 0
};

// The banks the view shows at 16384, 32768 and 49152, by the machine's
// paging; -1 where a 16K machine has none.
std::array<int, 3> viewBankNumbers(const Snapshot& snapshot);

// The bytes of a bank the snapshot holds; empty when it holds none.
std::span<const std::uint8_t> bankBytes(const Snapshot& snapshot, unsigned bank);

// The byte of a Spectrum address in the snapshot's RAM.
inline std::uint8_t ramByte(const Snapshot& snapshot, std::uint16_t address) {
  return snapshot.ram[address - kRamStart];
}

// Every reader parses the file's bytes and fills out, or refuses them with the
// reason in words ("bad signature").
Status readScr(std::span<const std::uint8_t> bytes, Snapshot& out);
Status readSpectrumSp(std::span<const std::uint8_t> bytes, Snapshot& out);
Status readVgaspecSp(std::span<const std::uint8_t> bytes, Snapshot& out);
Status readZ80(std::span<const std::uint8_t> bytes, Snapshot& out);
Status readSna(std::span<const std::uint8_t> bytes, Snapshot& out);
Status readSem(std::span<const std::uint8_t> bytes, Snapshot& out);
Status readPrg(std::span<const std::uint8_t> bytes, Snapshot& out);
Status readSzx(std::span<const std::uint8_t> bytes, Snapshot& out);

// One row per format. Rows that share an extension are told apart by their
// claim on the file's bytes, tried in table order.
struct FormatRow {
  SnapshotFormat format;
  std::string_view extension;      // with its dot
  std::string_view converterName;  // in REPACKER's format line
  Status (*read)(std::span<const std::uint8_t> bytes, Snapshot& out);
  // Whether a file of this extension is of this row's kind; nullptr: always.
  bool (*claims)(std::span<const std::uint8_t> bytes);
  // Bytes the reader may look at; more are not read. wholeFile: the whole
  // file is read, and one longer than readLimit is refused.
  std::size_t readLimit;
  bool wholeFile;
};

// Every row, in the order the usage texts list the formats.
std::span<const FormatRow> formatRows();
const FormatRow* formatRow(SnapshotFormat format);

// Cleans name in place (blanks removed, upper case), splits it and tells the
// format by its extension: none when no row has it. For an extension that
// several rows share this is the first of them; the load tells the kind.
std::optional<SnapshotFormat> detectFormat(Text& name, FileNameParts& parts);

// The reader of the detected format's extension whose row claims the bytes.
Status readSnapshot(SnapshotFormat detected, std::span<const std::uint8_t> bytes, Snapshot& out);
// The file's bytes as a snapshot of the detected format: at most the row's
// readLimit of them are looked at. A refusal's reason in words ("wrong size:
// the file holds 100 bytes").
Status loadSnapshot(SnapshotFormat detected, std::span<const std::uint8_t> bytes, Snapshot& out);

}  // namespace zx
