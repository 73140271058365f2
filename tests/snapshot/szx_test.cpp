// SPDX-License-Identifier: GPL-3.0-or-later
// The .SZX reader on byte arrays built here.
#include <zlib.h>

#include <string>

#include "loader_fixture.h"
#include "snapshot/sem.h"

namespace zx {
namespace {

using test::MachineState;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kId48K = 1;
constexpr std::uint8_t kId128K = 2;
constexpr std::uint8_t kIdPlus2 = 3;
constexpr std::uint8_t kIdPentagon128 = 7;
constexpr std::uint8_t kIdNtsc48K = 15;
constexpr std::size_t kPage = 16384;

Bytes zlibPacked(const Bytes& data) {
  uLongf length = compressBound(static_cast<uLong>(data.size()));
  Bytes out(length);
  EXPECT_EQ(compress2(out.data(), &length, data.data(), static_cast<uLong>(data.size()), 9), Z_OK);
  out.resize(length);
  return out;
}

// A RAMP block's data: flags word, bank, then the page bytes as given.
Bytes rampBody(std::uint8_t bank, bool packed, const Bytes& data) {
  Bytes body(3 + data.size());
  body[0] = packed ? 1 : 0;
  body[2] = bank;
  std::copy(data.begin(), data.end(), body.begin() + 3);
  return body;
}

// Header, Z80R and SPCR of the state, without pages.
Bytes szxStart(const MachineState& s, std::uint8_t machineId, std::uint8_t last7ffd = 0) {
  Bytes file = test::szxHeader(machineId);
  test::appendSzxBlock(file, "Z80R", test::szxZ80Regs(s));
  test::appendSzxBlock(file, "SPCR", test::szxSpecRegs(s.border, last7ffd));
  return file;
}

void appendBanks(Bytes& file, const MachineState& s, bool is128, std::uint8_t last7ffd,
                 std::initializer_list<std::uint8_t> banks, bool packed = true) {
  for (std::uint8_t b : banks) test::appendSzxRamPage(file, b, test::szxBankData(s, is128, last7ffd, b), packed);
}

bool sameRam(const Snapshot& snap, const test::Ram48& ram) {
  return std::equal(ram.begin(), ram.end(), snap.ram.begin());
}

// The RAM view a 128K file of the builder's banks gives: banks 5, 2 and the paged one.
test::Ram48 view128(const MachineState& s, std::uint8_t last7ffd) {
  test::Ram48 ram{};
  const std::uint8_t banks[] = {5, 2, static_cast<std::uint8_t>(last7ffd & 7)};
  for (std::size_t slot = 0; slot < 3; ++slot) {
    Bytes data = test::szxBankData(s, true, last7ffd, banks[slot]);
    std::copy(data.begin(), data.end(), ram.begin() + static_cast<std::ptrdiff_t>(slot * kPage));
  }
  return ram;
}

MachineState stateWithBorder(std::uint32_t seed, std::uint8_t border) {
  MachineState s = test::sampleState(seed);
  s.border = border;
  return s;
}

// --- what a sound file gives -----------------------------------------------------

TEST(SzxReader, handBuiltFileGivesEachFieldFromItsPlace) {
  Bytes file = {'Z', 'X', 'S', 'T',  // signature
                1, 4,                // version 1.4
                1,                   // machine: 48K
                0};                  // flags
  Bytes z80r = {
      0x11, 0xA1,  // AF: F 0x11, A 0xA1
      0x22, 0xB2,  // BC
      0x33, 0xC3,  // DE
      0x44, 0xD4,  // HL
      0x55, 0xE5,  // AF'
      0x66, 0xF6,  // BC'
      0x77, 0x07,  // DE'
      0x88, 0x18,  // HL'
      0x99, 0x29,  // IX
      0xAA, 0x3A,  // IY
      0x00, 0xFF,  // SP
      0xB0, 0x10,  // PC
      0x3F,        // I
      0x2A,        // R
      1,           // IFF1
      0,           // IFF2
      2,           // IM
      0, 0, 0, 0,  // T-states
      0,           // hold cycles
      0,           // flags
      0, 0};       // MEMPTR
  test::appendSzxBlock(file, "Z80R", z80r);
  test::appendSzxBlock(file, "SPCR", Bytes{0x0D,      // border 5, with bit 3 above the colour
                                           0, 0, 0,   // 7FFD, 1FFD, FE
                                           0, 0, 0, 0});
  test::appendSzxBlock(file, "RAMP", rampBody(5, false, Bytes(kPage, 0x55)));
  test::appendSzxBlock(file, "RAMP", rampBody(2, false, Bytes(kPage, 0x22)));
  test::appendSzxBlock(file, "RAMP", rampBody(0, false, Bytes(kPage, 0x00)));

  Snapshot snap;
  ASSERT_EQ(readSzx(file, snap), "");
  const Z80Registers& r = snap.registers;
  EXPECT_EQ(r.af, 0xA111);
  EXPECT_EQ(r.bc, 0xB222);
  EXPECT_EQ(r.de, 0xC333);
  EXPECT_EQ(r.hl, 0xD444);
  EXPECT_EQ(r.afAlt, 0xE555);
  EXPECT_EQ(r.bcAlt, 0xF666);
  EXPECT_EQ(r.deAlt, 0x0777);
  EXPECT_EQ(r.hlAlt, 0x1888);
  EXPECT_EQ(r.ix, 0x2999);
  EXPECT_EQ(r.iy, 0x3AAA);
  EXPECT_EQ(r.sp, 0xFF00);
  EXPECT_EQ(r.pc, 0x10B0);
  EXPECT_EQ(r.i, 0x3F);
  EXPECT_EQ(r.r, 0x2A);
  EXPECT_TRUE(r.iff1);
  EXPECT_FALSE(r.iff2);
  EXPECT_EQ(r.interruptMode, 2);
  EXPECT_EQ(snap.storedBorder, 5);
  EXPECT_EQ(snap.machine, Machine::Spectrum48K);
  EXPECT_EQ(snap.format, SnapshotFormat::Szx);
  EXPECT_TRUE(snap.hasRam);
  EXPECT_EQ(snap.ram[0], 0x55);
  EXPECT_EQ(snap.ram[kPage], 0x22);
  EXPECT_EQ(snap.ram[2 * kPage], 0x00);
}

TEST(SzxReader, machines48KGiveBanks5And2And0PackedOrPlain) {
  for (std::uint8_t id : {kId48K, kIdNtsc48K}) {
    for (bool packed : {true, false}) {
      SCOPED_TRACE(std::to_string(id) + (packed ? " packed" : " plain"));
      MachineState s = stateWithBorder(id, 3);
      // 7FFD in a 48K file pages nothing.
      Bytes file = szxStart(s, id, 3);
      appendBanks(file, s, false, 0, {0, 5, 2}, packed);
      Snapshot snap;
      ASSERT_EQ(readSzx(file, snap), "");
      EXPECT_EQ(snap.machine, Machine::Spectrum48K);
      EXPECT_TRUE(sameRam(snap, s.ram));
      expectRegistersOf(snap.registers, s);
      EXPECT_EQ(snap.storedBorder, 3);
      EXPECT_EQ(snap.last7ffd, 0);
    }
  }
}

TEST(SzxReader, machines128KShowBanks5And2AndThePagedBankOfEveryNumber) {
  const std::pair<std::uint8_t, Machine> machines[] = {
      {kId128K, Machine::Spectrum128K}, {kIdPlus2, Machine::SpectrumPlus2}, {kIdPentagon128, Machine::Pentagon128}};
  for (auto [id, machine] : machines) {
    for (std::uint8_t bank = 0; bank < 8; ++bank) {
      for (bool packed : {true, false}) {
        // Bit 4 (the ROM) must not change the bank.
        std::uint8_t last7ffd = static_cast<std::uint8_t>(0x10 | bank);
        SCOPED_TRACE(std::to_string(id) + " bank " + std::to_string(bank) + (packed ? " packed" : " plain"));
        MachineState s = stateWithBorder(10 + bank, 6);
        Bytes file = test::makeSzx(s, id, last7ffd, packed);
        Snapshot snap;
        ASSERT_EQ(readSzx(file, snap), "");
        EXPECT_EQ(snap.machine, machine);
        EXPECT_EQ(snap.last7ffd, last7ffd);
        EXPECT_TRUE(sameRam(snap, view128(s, last7ffd)));
        expectRegistersOf(snap.registers, s);
        EXPECT_EQ(snap.storedBorder, 6);
      }
    }
  }
}

TEST(SzxReader, bank5PagedAt49152StandsTwiceInTheView) {
  MachineState s = test::sampleState(3);
  Bytes file = test::makeSzx(s, kId128K, 5);
  Snapshot snap;
  ASSERT_EQ(readSzx(file, snap), "");
  EXPECT_TRUE(std::equal(snap.ram.begin(), snap.ram.begin() + kPage, s.ram.begin()));
  EXPECT_TRUE(std::equal(snap.ram.begin() + 2 * kPage, snap.ram.end(), s.ram.begin()));
}

TEST(SzxReader, pagingPortAfterThePagesStillChoosesTheBank) {
  MachineState s = test::sampleState(4);
  Bytes file = test::szxHeader(kId128K);
  test::appendSzxBlock(file, "Z80R", test::szxZ80Regs(s));
  appendBanks(file, s, true, 6, {0, 1, 2, 3, 4, 5, 6, 7});
  test::appendSzxBlock(file, "SPCR", test::szxSpecRegs(0, 6));
  Snapshot snap;
  ASSERT_EQ(readSzx(file, snap), "");
  EXPECT_TRUE(sameRam(snap, view128(s, 6)));
}

TEST(SzxReader, unknownAndUnneededBlocksAreSteppedOver) {
  MachineState s = test::sampleState(5);
  Bytes file = test::szxHeader(kId48K);
  // Bytes that look like a block header inside a block's data must not be taken as one.
  Bytes lookalike = {'Z', '8', '0', 'R', 2, 0, 0, 0, 0xFF, 0xFF};
  test::appendSzxBlock(file, "XYZW", lookalike);
  test::appendSzxBlock(file, "EMPT", Bytes{});
  test::appendSzxBlock(file, "Z80R", test::szxZ80Regs(s));
  test::appendSzxBlock(file, std::string_view("AY\0\0", 4), Bytes(18, 0x77));
  test::appendSzxBlock(file, "KEYB", Bytes(5, 0));
  test::appendSzxBlock(file, "SPCR", test::szxSpecRegs(2, 0));
  appendBanks(file, s, false, 0, {5, 2, 0});
  test::appendSzxBlock(file, "TAPE", Bytes(300, 0xED));
  Snapshot snap;
  ASSERT_EQ(readSzx(file, snap), "");
  EXPECT_TRUE(sameRam(snap, s.ram));
  expectRegistersOf(snap.registers, s);
}

TEST(SzxReader, aBankStoredTwiceIsRefusedBeforeAnyPageIsUnpacked) {
  MachineState s = test::sampleState(6);
  Bytes file = szxStart(s, kId48K);
  appendBanks(file, s, false, 0, {5, 0});
  // Pages that no zlib stream begins: unpacking any of them would be a different refusal.
  for (int i = 0; i < 2; ++i) test::appendSzxBlock(file, "RAMP", rampBody(2, true, {0xFF, 0xFF}));
  Snapshot snap;
  EXPECT_EQ(readSzx(file, snap), "a RAM bank is stored twice");
}

TEST(SzxReader, withoutSpcrThe128KPagesBank0AndNoBorderIsStored) {
  MachineState s = test::sampleState(7);
  Bytes file = test::szxHeader(kIdPlus2);
  test::appendSzxBlock(file, "Z80R", test::szxZ80Regs(s));
  appendBanks(file, s, true, 0, {5, 2, 0});
  Snapshot snap;
  ASSERT_EQ(readSzx(file, snap), "");
  EXPECT_FALSE(snap.storedBorder.has_value());
  EXPECT_EQ(snap.last7ffd, 0);
  EXPECT_TRUE(sameRam(snap, view128(s, 0)));
}

TEST(SzxReader, theSameMachineAsZ80AndAsSzxGivesTheSameRamRegistersAndSem) {
  struct Case {
    const char* label;
    std::uint8_t z80Mode, szxMachine, last7ffd;
    bool packed;
  } cases[] = {
      {"48K, packed", 0, kId48K, 0, true},
      {"48K, plain", 0, kId48K, 0, false},
      {"128K bank 0", 4, kId128K, 0x00, true},
      {"128K bank 3, ROM 1", 4, kId128K, 0x13, true},
      {"128K bank 7, plain", 4, kIdPlus2, 0x07, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    MachineState s = test::sampleState(20);
    s.r = 0xC5;  // bit 7 goes its own way in a .Z80
    static Snapshot fromZ80, fromSzx;
    ASSERT_EQ(readZ80(test::makeZ80V3(s, c.z80Mode, c.last7ffd, {}, c.packed), fromZ80), "");
    Bytes szx = test::szxHeader(c.szxMachine);
    test::appendSzxBlock(szx, "Z80R", test::szxZ80Regs(s));
    test::appendSzxBlock(szx, "SPCR", test::szxSpecRegs(s.border, c.last7ffd));
    bool is128 = c.szxMachine != kId48K;
    // The banks the .Z80 builder gives the view; the others as its other pages.
    for (std::uint8_t bank = 0; bank < (is128 ? 8 : 6); ++bank) {
      if (!is128 && bank != 5 && bank != 2 && bank != 0) continue;
      test::appendSzxRamPage(szx, bank, test::szxBankData(s, is128, c.last7ffd, bank), c.packed);
    }
    ASSERT_EQ(readSzx(szx, fromSzx), "");
    EXPECT_EQ(fromSzx.machine, c.szxMachine == kIdPlus2 ? Machine::SpectrumPlus2 : fromZ80.machine);
    EXPECT_EQ(fromSzx.last7ffd, fromZ80.last7ffd);
    EXPECT_EQ(fromSzx.ram, fromZ80.ram);
    expectRegistersOf(fromSzx.registers, s);
    expectRegistersOf(fromZ80.registers, s);
    std::array<std::uint8_t, kSemFileSize> semZ80{}, semSzx{};
    writeSem(fromZ80, semZ80);
    writeSem(fromSzx, semSzx);
    EXPECT_EQ(semSzx, semZ80);
  }
}

// --- refusals -----------------------------------------------------------------------

struct Refusal {
  const char* label;
  Bytes file;
  std::string_view error;
};

std::vector<Refusal> refusals() {
  MachineState s = test::sampleState(8);
  std::vector<Refusal> cases;
  auto add = [&](const char* label, Bytes file, std::string_view e) { cases.push_back({label, std::move(file), e}); };
  Bytes good48 = test::makeSzx(s, kId48K, 0, true);

  Bytes badMagic = good48;
  badMagic[3] = 'U';
  add("signature ZXSU", badMagic, "bad signature");
  add("file shorter than the header", Bytes(good48.begin(), good48.begin() + 7), "wrong size");
  add("empty file", Bytes{}, "wrong size");
  // The +3e, SE, TS2068, Pentagon 512 and 1024, 128Ke and ids not given.
  for (std::uint8_t id : {6, 11, 12, 13, 14, 16, 17, 255}) {
    Bytes other = good48;
    other[6] = id;
    add("machine not taken", other, "a machine the snapshot tools do not know");
  }

  Bytes no0 = szxStart(s, kId48K);
  appendBanks(no0, s, false, 0, {5, 2});
  add("48K without bank 0", no0, "a page is missing");
  Bytes no5 = szxStart(s, kId48K);
  appendBanks(no5, s, false, 0, {2, 0});
  add("48K without bank 5", no5, "a page is missing");
  Bytes noPaged = szxStart(s, kId128K, 3);
  appendBanks(noPaged, s, true, 3, {0, 1, 2, 4, 5, 6, 7});
  add("128K without the paged bank 3", noPaged, "a page is missing");
  add("header alone", test::szxHeader(kId48K), "the registers are missing");

  Bytes noRegs = test::szxHeader(kId48K);
  test::appendSzxBlock(noRegs, "SPCR", test::szxSpecRegs(0, 0));
  appendBanks(noRegs, s, false, 0, {5, 2, 0});
  add("no Z80R", noRegs, "the registers are missing");

  // The other two banks of the 48K view, then the given page.
  auto withPage = [&](std::uint8_t bank, bool packed, const Bytes& data) {
    Bytes file = szxStart(s, kId48K);
    for (std::uint8_t other : {5, 2, 0})
      if (other != bank) appendBanks(file, s, false, 0, {other});
    test::appendSzxBlock(file, "RAMP", rampBody(bank, packed, data));
    return file;
  };
  add("packed page of 16383 bytes", withPage(2, true, zlibPacked(Bytes(kPage - 1, 1))), "a page unpacks to the wrong length");
  add("packed page of 16385 bytes", withPage(2, true, zlibPacked(Bytes(kPage + 1, 1))), "a page unpacks to the wrong length");
  add("packed page of nothing", withPage(0, true, zlibPacked(Bytes{})), "a page unpacks to the wrong length");
  add("plain page of 16383 bytes", withPage(5, false, Bytes(kPage - 1, 1)), "a page unpacks to the wrong length");
  add("plain page of 16385 bytes", withPage(5, false, Bytes(kPage + 1, 1)), "a page unpacks to the wrong length");
  add("plain page of nothing", withPage(5, false, Bytes{}), "a page unpacks to the wrong length");
  // A page outside the view is checked as well.
  Bytes bank3TooLong = test::makeSzx(s, kId128K, 0, true, {0, 2, 5});
  test::appendSzxBlock(bank3TooLong, "RAMP", rampBody(3, false, Bytes(kPage + 1, 1)));
  add("bank 3 of a 128K file too long", bank3TooLong, "a page unpacks to the wrong length");

  Bytes packedPage = zlibPacked(Bytes(kPage, 7));
  Bytes cut(packedPage.begin(), packedPage.end() - 5);
  add("packed page cut short", withPage(0, true, cut), "a packed page is no sound zlib stream");
  Bytes behind = packedPage;
  behind.push_back(0);
  add("a byte behind the packed page", withPage(0, true, behind), "a packed page is no sound zlib stream");
  Bytes badCheck = packedPage;
  badCheck.back() ^= 1;
  add("packed page with a wrong check sum", withPage(0, true, badCheck), "a packed page is no sound zlib stream");
  add("plain bytes flagged as packed", withPage(0, true, Bytes(kPage, 0)), "a packed page is no sound zlib stream");
  add("packed page of no bytes", withPage(0, true, Bytes{}), "a packed page is no sound zlib stream");
  Bytes bank6Broken = test::makeSzx(s, kId128K, 0, true, {0, 2, 5});
  test::appendSzxBlock(bank6Broken, "RAMP", rampBody(6, true, Bytes(100, 0xFF)));
  add("bank 6 of a 128K file not unpacking", bank6Broken, "a packed page is no sound zlib stream");

  Bytes pastEnd = good48;
  pastEnd.pop_back();
  add("last page one byte short of its length", pastEnd, "a block runs past the end of the file");
  Bytes halfHeader = good48;
  halfHeader.insert(halfHeader.end(), {'R', 'A', 'M', 'P', 0});
  add("block header cut short", halfHeader, "a block runs past the end of the file");

  Bytes shortRegs = test::szxHeader(kId48K);
  Bytes regs = test::szxZ80Regs(s);
  regs.resize(28);
  test::appendSzxBlock(shortRegs, "Z80R", regs);
  appendBanks(shortRegs, s, false, 0, {5, 2, 0});
  add("Z80R ending before IM", shortRegs, "a block is too short for its fields");
  Bytes shortSpec = test::szxHeader(kId48K);
  test::appendSzxBlock(shortSpec, "Z80R", test::szxZ80Regs(s));
  test::appendSzxBlock(shortSpec, "SPCR", Bytes{1});
  add("SPCR without 7FFD", shortSpec, "a block is too short for its fields");
  Bytes shortRamp = szxStart(s, kId48K);
  test::appendSzxBlock(shortRamp, "RAMP", Bytes{0, 0});
  add("RAMP without its bank", shortRamp, "a block is too short for its fields");
  return cases;
}

TEST(SzxReader, refusesEachFaultWithItsNamedError) {
  for (const Refusal& c : refusals()) {
    SCOPED_TRACE(c.label);
    Snapshot snap;
    EXPECT_EQ(readSzx(c.file, snap), c.error);
  }
}

// --- hostile files ------------------------------------------------------------------

// Each byte array is copied to a heap block of its exact size, so that a read
// behind its end is caught by the address sanitizer.
Status readExact(const Bytes& file, Snapshot& snap) {
  std::vector<std::uint8_t> exact(file.begin(), file.end());
  exact.shrink_to_fit();
  return readSzx(exact, snap);
}

TEST(SzxReader, lengthFieldsOfGigabytesAreRefusedBeforeAnyRead) {
  MachineState s = test::sampleState(9);
  for (std::uint32_t length : {0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu, 0xFFFFFFF8u}) {
    SCOPED_TRACE(length);
    Bytes file = szxStart(s, kId48K);
    file.insert(file.end(), {'R', 'A', 'M', 'P'});
    for (int shift = 0; shift < 32; shift += 8) file.push_back(static_cast<std::uint8_t>(length >> shift));
    file.insert(file.end(), {1, 0, 5, 0x78, 0x9C});
    Snapshot snap;
    EXPECT_EQ(readExact(file, snap), "a block runs past the end of the file");
  }
}

TEST(SzxReader, aPageClaimingToUnpackPast16384StopsThereAndIsRefused) {
  MachineState s = test::sampleState(10);
  for (std::size_t size : {kPage + 1, 4 * kPage, std::size_t{16} << 20}) {
    SCOPED_TRACE(size);
    Bytes bomb = zlibPacked(Bytes(size, 0));
    Bytes file = szxStart(s, kId48K);
    appendBanks(file, s, false, 0, {5, 2});
    test::appendSzxBlock(file, "RAMP", rampBody(0, true, bomb));
    Snapshot snap;
    EXPECT_EQ(readExact(file, snap), "a page unpacks to the wrong length");
  }
}

TEST(SzxReader, manyThousandEmptyBlocksAreWalkedAndRefusedOrRead) {
  MachineState s = test::sampleState(11);
  Bytes empties = szxStart(s, kId48K);
  for (int i = 0; i < 200000; ++i) test::appendSzxBlock(empties, "RAMP", Bytes{});
  Snapshot snap;
  EXPECT_EQ(readExact(empties, snap), "a block is too short for its fields");

  Bytes unknown = test::szxHeader(kId48K);
  for (int i = 0; i < 200000; ++i) test::appendSzxBlock(unknown, "NULL", Bytes{});
  EXPECT_EQ(readExact(unknown, snap), "the registers are missing");

  Bytes file = unknown;
  Bytes sound = test::makeSzx(s, kId48K);
  file.insert(file.end(), sound.begin() + 8, sound.end());
  EXPECT_EQ(readExact(file, snap), "");
  EXPECT_TRUE(sameRam(snap, s.ram));
}

TEST(SzxReader, everyCutOfASoundFileIsRefusedWithoutAReadPastItsEnd) {
  MachineState s = test::sampleState(12);
  Bytes sound = test::makeSzx(s, kId48K, 0, true);
  for (std::size_t size = 0; size < sound.size(); ++size) {
    Bytes cut(sound.begin(), sound.begin() + static_cast<std::ptrdiff_t>(size));
    Snapshot snap;
    EXPECT_NE(readExact(cut, snap), "") << size;
  }
}

}  // namespace
}  // namespace zx
