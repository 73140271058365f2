// SPDX-License-Identifier: GPL-3.0-or-later
// Every machine of the family in each format that can hold it: the banks the
// paging puts in each slot of the view, the banks kept, the ports, the .SEM.
#include <array>
#include <string>

#include "loader_fixture.h"
#include "snapshot/sem.h"

namespace zx {
namespace {

using test::MachineState;
using Bytes = std::vector<std::uint8_t>;
using View = std::array<int, 3>;  // the bank at 16384, 32768, 49152; -1: reads 255
constexpr int kNone = -1;
constexpr std::size_t kPage = 16384;

constexpr std::size_t kZ80Emulation = 37;  // bit 7: the modified hardware
constexpr std::size_t kZ80Last1ffd = 86;

struct MachineCase {
  std::string label;
  Machine machine;
  int szxId;      // -1: no .SZX
  int z80Mode;    // version 3 numbering; -1: no .Z80
  bool modified;  // .Z80 byte 37 bit 7
  std::uint8_t last7ffd, last1ffd;
  View view;
};

// The .SZX id, the .Z80 mode and its modified bit of each machine.
struct MachineIds {
  Machine machine;
  int szxId, z80Mode;
  bool modified;
};
constexpr MachineIds kSpectrum16K{Machine::Spectrum16K, 0, 0, true};
constexpr MachineIds kSpectrum48K{Machine::Spectrum48K, 1, 0, false};
constexpr MachineIds kNtsc48K{Machine::Spectrum48K, 15, 1, false};  // .Z80: 48K with Interface 1
constexpr MachineIds kTc2048{Machine::TimexTc2048, 8, 14, false};
constexpr MachineIds kTc2068{Machine::TimexTc2068, 9, 15, false};
constexpr MachineIds kSpectrum128K{Machine::Spectrum128K, 2, 4, false};
constexpr MachineIds kPlus2{Machine::SpectrumPlus2, 3, 12, false};
constexpr MachineIds kPlus2Modified{Machine::SpectrumPlus2, -1, 5, true};  // 128K + If.1, modified
constexpr MachineIds kPentagon{Machine::Pentagon128, 7, 9, false};
constexpr MachineIds kPlus2A{Machine::SpectrumPlus2A, 4, 13, false};
constexpr MachineIds kPlus2AModified{Machine::SpectrumPlus2A, -1, 7, true};
constexpr MachineIds kPlus3{Machine::SpectrumPlus3, 5, 7, false};
constexpr MachineIds kPlus3Mode8{Machine::SpectrumPlus3, -1, 8, false};
constexpr MachineIds kScorpion{Machine::Scorpion256, 10, 10, false};

std::vector<MachineCase> machineCases() {
  std::vector<MachineCase> cases;
  auto add = [&](const MachineIds& m, std::string label, std::uint8_t p7ffd, std::uint8_t p1ffd, View view) {
    cases.push_back({std::move(label), m.machine, m.szxId, m.z80Mode, m.modified, p7ffd, p1ffd, view});
  };
  add(kSpectrum16K, "16K", 0, 0, {5, kNone, kNone});
  for (const MachineIds& m : {kSpectrum48K, kNtsc48K, kTc2048, kTc2068}) add(m, "48K map", 0, 0, {5, 2, 0});
  // 7FFD bits 0 to 2 page every bank at 49152; bit 4 (the ROM) changes nothing.
  for (const MachineIds& m : {kSpectrum128K, kPlus2, kPlus2Modified, kPentagon, kPlus2A, kPlus2AModified, kPlus3,
                              kPlus3Mode8, kScorpion})
    for (std::uint8_t bank = 0; bank < 8; ++bank)
      add(m, "7FFD bank " + std::to_string(bank), static_cast<std::uint8_t>(0x10 | bank), 0, {5, 2, bank});
  // 1FFD in its special modes: the three upper slots of each of the four sets.
  const View sets[] = {{1, 2, 3}, {5, 6, 7}, {5, 6, 3}, {7, 6, 3}};
  for (const MachineIds& m : {kPlus2A, kPlus3}) {
    for (std::uint8_t set = 0; set < 4; ++set)
      add(m, "1FFD special set " + std::to_string(set), 0x03, static_cast<std::uint8_t>(1 | set << 1), sets[set]);
    add(m, "1FFD ROM bit, normal paging", 0x04, 0x04, {5, 2, 4});
  }
  // The Scorpion's 1FFD bit 4 counts the 7FFD bank from 8; bit 0 (RAM at 0) leaves the view.
  for (std::uint8_t bank = 0; bank < 8; ++bank)
    add(kScorpion, "1FFD high bank " + std::to_string(bank + 8), bank, 0x10, {5, 2, bank + 8});
  add(kScorpion, "1FFD RAM at 0", 0x06, 0x01, {5, 2, 6});
  return cases;
}

// The banks each machine has: only these are written to its files.
std::vector<std::uint8_t> banksOf(Machine machine) {
  std::vector<std::uint8_t> banks;
  for (std::uint8_t bank = 0; bank < kMaxBanks; ++bank)
    if ((machineBanks(machine) >> bank) & 1) banks.push_back(bank);
  return banks;
}

test::Ram48 expectedView(const View& view) {
  test::Ram48 ram;
  ram.fill(255);
  for (std::size_t slot = 0; slot < 3; ++slot) {
    if (view[slot] == kNone) continue;
    Bytes bank = test::bankPattern(static_cast<std::uint8_t>(view[slot]));
    std::copy(bank.begin(), bank.end(), ram.begin() + static_cast<std::ptrdiff_t>(slot * kPage));
  }
  return ram;
}

Bytes szxOf(const MachineState& s, const MachineCase& c) {
  Bytes file = test::szxHeader(static_cast<std::uint8_t>(c.szxId));
  test::appendSzxBlock(file, "Z80R", test::szxZ80Regs(s));
  test::appendSzxBlock(file, "SPCR", test::szxSpecRegs(s.border, c.last7ffd, c.last1ffd));
  // Packed and plain pages, in a muddled order.
  std::vector<std::uint8_t> banks = banksOf(c.machine);
  std::reverse(banks.begin(), banks.end());
  for (std::uint8_t bank : banks) test::appendSzxRamPage(file, bank, test::bankPattern(bank), bank % 3 != 1);
  return file;
}

// The page number a .Z80 stores a bank under.
std::uint8_t z80Page(Machine machine, std::uint8_t bank) {
  if (pagesBy7ffd(machine)) return static_cast<std::uint8_t>(bank + 3);
  return bank == 5 ? 8 : bank == 2 ? 4 : 5;
}

// Version 3 with the 1FFD byte, or version 2 (the 128K modes one lower).
Bytes z80Of(const MachineState& s, const MachineCase& c, int version) {
  std::uint8_t mode = static_cast<std::uint8_t>(c.z80Mode);
  if (version == 2 && (mode == 4 || mode == 5)) --mode;
  Bytes file = test::makeZ80Header(s, version, mode, c.last7ffd, version == 3 ? 55 : 23);
  if (c.modified) file[kZ80Emulation] |= 0x80;
  if (version == 3) file[kZ80Last1ffd] = c.last1ffd;
  for (std::uint8_t bank : banksOf(c.machine))
    test::appendZ80Page(file, z80Page(c.machine, bank), test::bankPattern(bank), bank % 2 == 0);
  return file;
}

void expectMachine(const Snapshot& got, const MachineCase& c, const MachineState& s) {
  EXPECT_EQ(got.machine, c.machine);
  EXPECT_TRUE(got.ram == expectedView(c.view));
  expectRegistersOf(got.registers, s);
  EXPECT_EQ(got.storedBorder, s.border);
  EXPECT_EQ(got.last7ffd, pagesBy7ffd(c.machine) ? c.last7ffd : 0);
  EXPECT_EQ(got.last1ffd, pagesBy1ffd(c.machine) ? c.last1ffd : 0);
  EXPECT_EQ(got.heldBanks, machineBanks(c.machine));
  for (std::uint8_t bank : banksOf(c.machine)) {
    std::span<const std::uint8_t> held = bankBytes(got, bank);
    Bytes want = test::bankPattern(bank);
    EXPECT_TRUE(std::equal(held.begin(), held.end(), want.begin(), want.end())) << "bank " << int(bank);
  }
  // REPACKER's .SEM holds the view.
  static std::array<std::uint8_t, kSemFileSize> sem;
  writeSem(got, sem);
  EXPECT_TRUE(std::equal(got.ram.begin(), got.ram.end(), sem.begin() + 6));
}

TEST(Machines, everyMachineShowsTheBanksItsPagingPutsInEachSlotInEachFormat) {
  MachineState s = test::sampleState(41);
  s.r = 0x45;  // bit 7 clear: the .Z80 keeps it apart
  static Snapshot got;
  for (const MachineCase& c : machineCases()) {
    SCOPED_TRACE(c.label + " of machine " + std::to_string(static_cast<int>(c.machine)));
    if (c.szxId >= 0) {
      SCOPED_TRACE("SZX");
      ASSERT_EQ(readSzx(szxOf(s, c), got), "");
      expectMachine(got, c, s);
    }
    if (c.z80Mode < 0) continue;
    for (int version : {2, 3}) {
      // Version 2 has no 1FFD byte; its modes 7 and up are version 3's.
      if (version == 2 && c.last1ffd != 0) continue;
      SCOPED_TRACE("Z80 version " + std::to_string(version));
      ASSERT_EQ(readZ80(z80Of(s, c, version), got), "");
      expectMachine(got, c, s);
    }
  }
}

TEST(Machines, timexAndUlaPlusPortsAreKept) {
  MachineState s = test::sampleState(42);
  static Snapshot got;
  MachineCase tc2068{"TC2068", Machine::TimexTc2068, 9, 15, false, 0, 0, {5, 2, 0}};
  Bytes szx = szxOf(s, tc2068);
  test::appendSzxBlock(szx, "SCLD", Bytes{0x00,    // F4: every chunk the RAM
                                          0x06});  // FF: the screen mode
  Bytes pltt = {1,      // flags: the 64-colour mode on
                0x21};  // the register selected last
  for (int i = 0; i < 64; ++i) pltt.push_back(static_cast<std::uint8_t>(i * 3));
  test::appendSzxBlock(szx, "PLTT", pltt);
  ASSERT_EQ(readSzx(szx, got), "");
  EXPECT_EQ(got.timexPaging, 0x00);
  EXPECT_EQ(got.timexScld, 0x06);
  ASSERT_TRUE(got.ulaPlus.has_value());
  EXPECT_TRUE(got.ulaPlus->enabled);
  EXPECT_EQ(got.ulaPlus->registers[0], 0);
  EXPECT_EQ(got.ulaPlus->registers[63], 189);

  Bytes z80 = z80Of(s, tc2068, 3);
  z80[35] = 0x00;  // F4
  z80[36] = 0x3E;  // FF
  ASSERT_EQ(readZ80(z80, got), "");
  EXPECT_EQ(got.timexPaging, 0x00);
  EXPECT_EQ(got.timexScld, 0x3E);
  EXPECT_FALSE(got.ulaPlus.has_value());
}

TEST(Machines, refusalsNameTheirFault) {
  MachineState s = test::sampleState(43);
  const MachineCase plus3Set3{"+3", Machine::SpectrumPlus3, 5, 7, false, 0, 0x07, {7, 6, 3}};
  const MachineCase scorpionHigh{"Scorpion", Machine::Scorpion256, 10, 10, false, 0x03, 0x10, {5, 2, 11}};
  const MachineCase sixteen{"16K", Machine::Spectrum16K, 0, 0, true, 0, 0, {5, kNone, kNone}};
  const MachineCase tc2068{"TC2068", Machine::TimexTc2068, 9, 15, false, 0, 0, {5, 2, 0}};
  const MachineCase m48{"48K", Machine::Spectrum48K, 1, 0, false, 0, 0, {5, 2, 0}};
  const MachineCase m128{"128K", Machine::Spectrum128K, 2, 4, false, 0, 0, {5, 2, 0}};

  // The file less the page of one bank.
  auto szxWithout = [&](const MachineCase& c, std::uint8_t missing) {
    Bytes file = test::szxHeader(static_cast<std::uint8_t>(c.szxId));
    test::appendSzxBlock(file, "Z80R", test::szxZ80Regs(s));
    test::appendSzxBlock(file, "SPCR", test::szxSpecRegs(0, c.last7ffd, c.last1ffd));
    for (std::uint8_t bank : banksOf(c.machine))
      if (bank != missing) test::appendSzxRamPage(file, bank, test::bankPattern(bank), false);
    return file;
  };
  auto szxWith = [&](const MachineCase& c, Bytes block, std::string_view id) {
    Bytes file = szxOf(s, c);
    test::appendSzxBlock(file, id, block);
    return file;
  };
  auto page = [](std::uint8_t bank) {
    Bytes body = {0, 0, bank};
    Bytes data = test::bankPattern(bank & 15);
    body.insert(body.end(), data.begin(), data.end());
    return body;
  };
  auto z80Without = [&](const MachineCase& c, std::uint8_t missing) {
    Bytes file = test::makeZ80Header(s, 3, static_cast<std::uint8_t>(c.z80Mode), c.last7ffd, 55);
    if (c.modified) file[kZ80Emulation] |= 0x80;
    file[kZ80Last1ffd] = c.last1ffd;
    for (std::uint8_t bank : banksOf(c.machine))
      if (bank != missing) test::appendZ80Page(file, z80Page(c.machine, bank), test::bankPattern(bank), true);
    return file;
  };
  Bytes tc2068Docked = z80Of(s, tc2068, 3);
  tc2068Docked[35] = 0x04;  // F4: the DOCK at 16384
  Bytes tc2048WithF4 = tc2068Docked;
  tc2048WithF4[34] = 14;  // TC2048

  struct Case {
    const char* label;
    Status (*read)(std::span<const std::uint8_t>, Snapshot&);
    Bytes file;
    std::string_view error;
  } cases[] = {
      {"SZX +3, special set 3 without bank 7", readSzx, szxWithout(plus3Set3, 7), "a page is missing"},
      {"SZX Scorpion, bank 11 paged but missing", readSzx, szxWithout(scorpionHigh, 11), "a page is missing"},
      {"SZX 16K without bank 5", readSzx, szxWithout(sixteen, 5), "a page is missing"},
      {"SZX TC2068 with the DOCK paged over RAM", readSzx, szxWith(tc2068, {0x04, 0x00}, "SCLD"), "a page is missing"},
      {"SZX TC2068 with a short SCLD", readSzx, szxWith(tc2068, {0x00}, "SCLD"), "a block is too short for its fields"},
      {"SZX with a short PLTT", readSzx, szxWith(m48, Bytes(65, 0), "PLTT"), "a block is too short for its fields"},
      {"SZX 16K with bank 2", readSzx, szxWith(sixteen, page(2), "RAMP"), "a RAM bank the machine does not have"},
      {"SZX 48K with bank 3", readSzx, szxWith(m48, page(3), "RAMP"), "a RAM bank the machine does not have"},
      {"SZX 128K with bank 8", readSzx, szxWith(m128, page(8), "RAMP"), "a RAM bank the machine does not have"},
      {"SZX Scorpion with bank 16", readSzx, szxWith(scorpionHigh, page(16), "RAMP"), "a RAM bank the machine does not have"},
      {"SZX 128K with bank 4 twice", readSzx, szxWith(m128, page(4), "RAMP"), "a RAM bank is stored twice"},
      {"Z80 +3, special set 3 without bank 7", readZ80, z80Without(plus3Set3, 7), "a page is missing"},
      {"Z80 Scorpion, bank 11 paged but missing", readZ80, z80Without(scorpionHigh, 11), "a page is missing"},
      {"Z80 16K without page 8", readZ80, z80Without(sixteen, 5), "a page is missing"},
      {"Z80 TC2068 with the DOCK paged over RAM", readZ80, tc2068Docked, "a page is missing"},
      {"Z80 TC2048 with the same F4 byte, no DOCK to page", readZ80, tc2048WithF4, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    static Snapshot got;
    EXPECT_EQ(c.read(c.file, got), c.error);
  }
}

TEST(Machines, aMillionPagesOfOneBankAreRefusedAtTheSecondWithoutUnpackingAny) {
  MachineState s = test::sampleState(44);
  Bytes file = test::szxHeader(1);
  test::appendSzxBlock(file, "Z80R", test::szxZ80Regs(s));
  // Each page flagged packed but no zlib stream: unpacking one would refuse
  // the file as a bad stream, not as a repeated bank.
  const Bytes ramp = {'R', 'A', 'M', 'P', 5, 0, 0, 0,  // id, length 5
                      1, 0,                            // flags: packed
                      5,                               // bank 5
                      0xFF, 0xFF};                     // no zlib header
  file.reserve(file.size() + 1000000 * ramp.size());
  for (int i = 0; i < 1000000; ++i) file.insert(file.end(), ramp.begin(), ramp.end());
  static Snapshot got;
  EXPECT_EQ(readSzx(file, got), "a RAM bank is stored twice");
}

TEST(Machines, a128KSnaKeepsEveryBankItHolds) {
  MachineState s = test::sampleState(45);
  for (std::uint8_t paged : {0, 2, 3, 5, 7}) {
    SCOPED_TRACE(int(paged));
    static Snapshot got;
    ASSERT_EQ(readSna(test::makeSna128(s, paged), got), "");
    EXPECT_EQ(got.heldBanks, 0xFF);
    for (std::uint8_t bank = 0; bank < 8; ++bank) {
      std::span<const std::uint8_t> held = bankBytes(got, bank);
      ASSERT_EQ(held.size(), kPage);
      if (bank == 5 || bank == 2 || bank == paged) {
        std::size_t slot = bank == 5 ? 0 : bank == 2 ? 1 : 2;
        EXPECT_TRUE(std::equal(held.begin(), held.end(), s.ram.begin() + static_cast<std::ptrdiff_t>(slot * kPage)));
      } else {
        EXPECT_TRUE(std::all_of(held.begin(), held.end(), [&](std::uint8_t b) { return b == 0x60 + bank; }));
      }
    }
  }
}

}  // namespace
}  // namespace zx
