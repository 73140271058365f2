// SPDX-License-Identifier: GPL-3.0-or-later
// The fixed-size readers: .SNA, both .SP kinds, .PRG, .SEM and .SCR, on bytes.
#include "loader_fixture.h"

namespace zx {
namespace {

using test::MachineState;
using Bytes = std::vector<std::uint8_t>;
using Reader = Status (*)(std::span<const std::uint8_t>, Snapshot&);

MachineState stateWithSp(std::uint16_t sp) {
  MachineState s = test::sampleState(7);
  s.sp = sp;
  return s;
}

Bytes patched(Bytes bytes, std::size_t offset, Bytes with) {
  std::copy(with.begin(), with.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
  return bytes;
}

Bytes withWord(Bytes bytes, std::size_t offset, std::uint16_t value) {
  return patched(std::move(bytes), offset, {static_cast<std::uint8_t>(value & 0xFF),
                                            static_cast<std::uint8_t>(value >> 8)});
}

struct FileCase {
  const char* label;
  Bytes bytes;
  std::string_view error;  // the cause, empty when read
};

class FixedFormatTest : public LoaderTest {
 protected:
  void expectResults(Reader read, const std::vector<FileCase>& cases) {
    for (const FileCase& c : cases) {
      SCOPED_TRACE(c.label);
      EXPECT_EQ(read(c.bytes, snapshot()), c.error);
    }
  }
};

// --- the machine state of each format ---------------------------------------

TEST_F(FixedFormatTest, everyFormatGivesItsMachineState) {
  MachineState s = test::sampleState(19);
  s.iff1 = 1;
  s.iff2 = 1;
  s.im = 2;
  s.border = 5;
  struct Case {
    const char* label;
    Reader read;
    Bytes bytes;
    SnapshotFormat format;
    test::Ram48 ram;
    std::optional<std::uint8_t> border;
  } cases[] = {
      {"SNA", readSna, test::makeSna(s), SnapshotFormat::Sna, test::snaRam(s), 5},
      {"SPECTRUM", readSpectrumSp, test::makeSpectrumSp(s), SnapshotFormat::SpectrumSp, s.ram, 5},
      {"VGASPEC", readVgaspecSp, test::makeVgaspecSp(s), SnapshotFormat::VgaspecSp, s.ram, 5},
      {"SEM", readSem, test::makeSem(s), SnapshotFormat::Sem, s.ram, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_EQ(c.read(c.bytes, snapshot()), "");
    const Snapshot& got = snapshot();
    const Z80Registers& r = got.registers;
    EXPECT_EQ(got.format, c.format);
    EXPECT_EQ(got.machine, Machine::Spectrum48K);
    EXPECT_TRUE(got.hasRam);
    EXPECT_EQ(got.ram, c.ram);
    EXPECT_EQ(got.storedBorder, c.border);
    EXPECT_EQ(got.z80Version, 0);
    expectRegistersOf(r, s);
  }
}

// --- .SNA -------------------------------------------------------------------

constexpr std::size_t kSnaIff = 19;
constexpr std::size_t kSnaSp = 23;

TEST_F(FixedFormatTest, snaAcceptsStackPointersThatKeepThePopInRam) {
  std::vector<FileCase> cases = {
      {"SP 0xFEFE", test::makeSna(stateWithSp(0xFF00)), ""},
      {"SP 16384, lowest", test::makeSna(stateWithSp(16386)), ""},
      {"SP 65532, highest", test::makeSna(stateWithSp(65534)), ""},
      {"SP 16383", withWord(test::makeSna(stateWithSp(0xFF00)), kSnaSp, 16383), "the stack lies outside the RAM"},
      {"SP 65534", withWord(test::makeSna(stateWithSp(0xFF00)), kSnaSp, 65534), "the stack lies outside the RAM"},
      {"SP 0", withWord(test::makeSna(stateWithSp(0xFF00)), kSnaSp, 0), "the stack lies outside the RAM"},
      {"49178 bytes", resized(test::makeSna(stateWithSp(0xFF00)), 49178), "wrong size"},
      {"empty", {}, "wrong size"},
      {"49200 bytes", resized(test::makeSna(stateWithSp(0xFF00)), 49200, 0xEE), ""},
  };
  expectResults(readSna, cases);
}

TEST_F(FixedFormatTest, snaPopsThePcAndRaisesSp) {
  MachineState s = stateWithSp(65534);
  s.pc = 0xBEEF;
  ASSERT_EQ(readSna(test::makeSna(s), snapshot()), "");
  EXPECT_EQ(snapshot().registers.pc, 0xBEEF);
  EXPECT_EQ(snapshot().registers.sp, 65534);
  // The stack bytes stay in RAM, at 65532 and 65533.
  EXPECT_EQ(snapshot().ram, test::snaRam(s));
  EXPECT_EQ(ramByte(snapshot(), 65532), 0xEF);
  EXPECT_EQ(ramByte(snapshot(), 65533), 0xBE);
}

// A 128K .SNA used to be read as a 48K one, with the PC taken from the stack.
TEST_F(FixedFormatTest, sna128KOfEitherSizeTakesPcAnd7ffdFromBehindTheRam) {
  struct Case {
    std::uint8_t last7ffd;
    std::size_t size;
  } cases[] = {
      {0x00, 131103}, {0x03, 131103}, {0x17, 131103},  // bank 7, ROM 1
      {0x02, 147487}, {0x05, 147487}, {0x15, 147487},  // bank 2 or 5 paged: six banks follow
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.last7ffd);
    MachineState s = test::sampleState(30 + c.last7ffd);
    s.pc = 4272;
    s.sp = 0x0002;  // outside RAM: nothing is popped, so nothing is read there
    Bytes file = test::makeSna128(s, c.last7ffd, 1);
    ASSERT_EQ(file.size(), c.size);
    ASSERT_EQ(readSna(file, snapshot()), "");
    const Snapshot& got = snapshot();
    EXPECT_EQ(got.machine, Machine::Spectrum128K);
    EXPECT_EQ(got.last7ffd, c.last7ffd);
    EXPECT_EQ(got.registers.pc, 4272);
    EXPECT_EQ(got.registers.sp, 0x0002);
    EXPECT_EQ(got.registers.hl, s.hl);
    EXPECT_EQ(got.registers.afAlt, s.afAlt);
    // The first 48K is the view: banks 5, 2 and the paged one, as they lie.
    EXPECT_EQ(got.ram, s.ram);
  }
}

TEST_F(FixedFormatTest, snaOfAnyOtherLengthIsThe48KKindFromItsFirstBytes) {
  MachineState s = stateWithSp(0xFF00);
  s.pc = 0x1234;
  Bytes file128 = test::makeSna128(s, 0x03);
  for (std::size_t size : {std::size_t{131102}, std::size_t{131104}, std::size_t{147486}, std::size_t{147488},
                           std::size_t{200000}}) {
    SCOPED_TRACE(size);
    // A 48K file with bytes behind it: its stack holds the PC.
    Bytes file = resized(test::makeSna(s), size, 0x77);
    ASSERT_EQ(readSna(file, snapshot()), "");
    EXPECT_EQ(snapshot().machine, Machine::Spectrum48K);
    EXPECT_EQ(snapshot().registers.pc, 0x1234);
    EXPECT_EQ(snapshot().registers.sp, 0xFF00);
    EXPECT_EQ(snapshot().last7ffd, 0);
  }
  // A 128K file cut by one byte: its SP points at no pushed PC, which is taken as it lies.
  Bytes cut = resized(file128, file128.size() - 1);
  ASSERT_EQ(readSna(cut, snapshot()), "");
  EXPECT_EQ(snapshot().machine, Machine::Spectrum48K);
  EXPECT_EQ(snapshot().registers.sp, 0xFF02);
}

TEST_F(FixedFormatTest, sna128KThroughTheLoadPathAndTheSem) {
  MachineState s = test::sampleState(33);
  s.pc = 4272;
  for (std::uint8_t last7ffd : {0x04, 0x05}) {
    SCOPED_TRACE(last7ffd);
    ASSERT_TRUE(loadSnapshot(SnapshotFormat::Sna, test::makeSna128(s, last7ffd), snapshot()));
    EXPECT_EQ(snapshot().machine, Machine::Spectrum128K);
    EXPECT_EQ(snapshot().registers.pc, 4272);
    EXPECT_EQ(snapshot().last7ffd, last7ffd);
  }
}

TEST_F(FixedFormatTest, snaIff1IsSetByBitZeroOrBitTwo) {
  struct Case {
    std::uint8_t flags;
    bool iff1, iff2;
  } cases[] = {{0x00, false, false}, {0x01, true, false}, {0x04, true, true},
               {0x05, true, true},   {0xFA, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.flags));
    Bytes bytes = patched(test::makeSna(stateWithSp(0xFF00)), kSnaIff, {c.flags});
    ASSERT_EQ(readSna(bytes, snapshot()), "");
    EXPECT_EQ(snapshot().registers.iff1, c.iff1);
    EXPECT_EQ(snapshot().registers.iff2, c.iff2);
  }
}

// --- .PRG -------------------------------------------------------------------

constexpr std::size_t kPrgI = 239;
constexpr std::size_t kPrgSp = 240;

TEST_F(FixedFormatTest, prgAcceptsStackPointersThatKeepThePopsInRam) {
  std::vector<FileCase> cases = {
      {"SP 0xFEFA", test::makePrg(stateWithSp(0xFF00)), ""},
      {"SP 16384, lowest", test::makePrg(stateWithSp(16390)), ""},
      {"SP 65528, highest", test::makePrg(stateWithSp(65534)), ""},
      {"SP 65529", withWord(test::makePrg(stateWithSp(0xFF00)), kPrgSp, 65529), "the stack lies outside the RAM"},
      {"SP 16383", withWord(test::makePrg(stateWithSp(0xFF00)), kPrgSp, 16383), "the stack lies outside the RAM"},
      {"49407 bytes", resized(test::makePrg(stateWithSp(0xFF00)), 49407), "wrong size"},
      {"49500 bytes", resized(test::makePrg(stateWithSp(0xFF00)), 49500, 0xEE), ""},
  };
  expectResults(readPrg, cases);
}

TEST_F(FixedFormatTest, prgPopsRAfAndPcAndRaisesSp) {
  MachineState s = stateWithSp(65534);
  s.af = 0x12F3;
  s.r = 0x9C;
  s.pc = 0x8123;
  Bytes bytes = test::makePrg(s);
  bytes[256 + 65528 - 16384] = 0x77;  // the byte at SP, not interpreted
  ASSERT_EQ(readPrg(bytes, snapshot()), "");
  EXPECT_EQ(snapshot().registers.af, 0x12F3);
  EXPECT_EQ(snapshot().registers.r, 0x9C);
  EXPECT_EQ(snapshot().registers.pc, 0x8123);
  EXPECT_EQ(snapshot().registers.sp, 65534);
  EXPECT_EQ(ramByte(snapshot(), 65528), 0x77);  // the stack bytes stay in RAM
}

TEST_F(FixedFormatTest, prgInterruptModeTwoOnlyWithIEqualTo63) {
  for (std::uint8_t i : {0, 62, 63, 64}) {
    SCOPED_TRACE(static_cast<int>(i));
    Bytes bytes = patched(test::makePrg(stateWithSp(0xFF00)), kPrgI, {i});
    ASSERT_EQ(readPrg(bytes, snapshot()), "");
    EXPECT_EQ(snapshot().registers.interruptMode, i == 63 ? 2 : 1);
  }
}

// --- .SP --------------------------------------------------------------------

TEST_F(FixedFormatTest, spectrumSpChecksSignatureLengthAndStart) {
  MachineState s = test::sampleState(2);
  std::vector<FileCase> cases = {
      {"as made", test::makeSpectrumSp(s), ""},
      {"length word 49151", withWord(test::makeSpectrumSp(s), 2, 49151), "bad header"},
      {"start word 16385", withWord(test::makeSpectrumSp(s), 4, 16385), "bad header"},
      {"signature SQ", patched(test::makeSpectrumSp(s), 0, {'S', 'Q'}), "bad signature"},
      {"signature sp", patched(test::makeSpectrumSp(s), 0, {'s', 'p'}), "bad signature"},
      {"49189 bytes", resized(test::makeSpectrumSp(s), 49189), "wrong size"},
      {"49300 bytes", resized(test::makeSpectrumSp(s), 49300), ""},
  };
  expectResults(readSpectrumSp, cases);
}

TEST_F(FixedFormatTest, vgaspecSpNeedsOnlyItsSize) {
  MachineState s = test::sampleState(2);
  std::vector<FileCase> cases = {
      {"as made", test::makeVgaspecSp(s), ""},
      {"49183 bytes", resized(test::makeVgaspecSp(s), 49183), "wrong size"},
      {"49300 bytes", resized(test::makeVgaspecSp(s), 49300), ""},
  };
  expectResults(readVgaspecSp, cases);
}

TEST_F(FixedFormatTest, spStatusWordGivesInterruptsAndMode) {
  constexpr std::size_t kStatus = 36;
  struct Case {
    std::uint8_t status;
    bool iff1, iff2;
    std::uint8_t mode;
  } cases[] = {{0x00, false, false, 1}, {0x01, true, false, 1}, {0x02, false, false, 2},
               {0x04, false, true, 1},  {0x07, true, true, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.status));
    Bytes bytes = patched(test::makeSpectrumSp(test::sampleState(2)), kStatus, {c.status});
    ASSERT_EQ(readSpectrumSp(bytes, snapshot()), "");
    EXPECT_EQ(snapshot().registers.iff1, c.iff1);
    EXPECT_EQ(snapshot().registers.iff2, c.iff2);
    EXPECT_EQ(snapshot().registers.interruptMode, c.mode);
    // The same header, six bytes on, in the other kind.
    Bytes vga(bytes.begin() + 6, bytes.end());
    ASSERT_EQ(readVgaspecSp(vga, snapshot()), "");
    EXPECT_EQ(snapshot().registers.interruptMode, c.mode);
  }
}

// --- .SEM -------------------------------------------------------------------

TEST_F(FixedFormatTest, semAcceptsItsThreeLengthsAndASoundSignature) {
  MachineState s = test::sampleState(4);
  Bytes sem = test::makeSem(s);
  std::vector<FileCase> cases = {
      {"49192 bytes", sem, ""},
      {"49196 bytes", resized(sem, 49196), ""},
      {"49198 bytes", resized(sem, 49198), ""},
      {"50000 bytes", resized(sem, 50000), ""},
      {"49191 bytes", resized(sem, 49191), "wrong size"},
      {"49193 bytes", resized(sem, 49193), "wrong size"},
      {"49197 bytes", resized(sem, 49197), "wrong size"},
      {"6 bytes", {5, 'S', 'P', 'E', 'C', '1'}, "wrong size"},
      {"first byte 6", patched(sem, 0, {6}), "bad signature"},
      {"XPEC1", patched(sem, 1, {'X'}), "bad signature"},
      {"SXEC1", patched(sem, 2, {'X'}), "bad signature"},
      {"SPXC1", patched(sem, 3, {'X'}), "bad signature"},
      {"SPEX1", patched(sem, 4, {'X'}), "bad signature"},
      {"SPEC2", patched(sem, 5, {'2'}), "bad signature"},
      {"spec1", patched(sem, 1, {'s', 'p', 'e', 'c'}), "bad signature"},
  };
  expectResults(readSem, cases);
}

// --- .SCR -------------------------------------------------------------------

// The +3DOS checksum mended after a patch: the sum of bytes 0 to 126.
Bytes withPlus3Checksum(Bytes bytes) {
  unsigned sum = 0;
  for (std::size_t i = 0; i < 127; ++i) sum += bytes[i];
  bytes[127] = static_cast<std::uint8_t>(sum);
  return bytes;
}

TEST_F(FixedFormatTest, scrOf6912Or6144BytesOrWithAPlus3HeaderHoldsOnlyTheScreen) {
  MachineState s = test::sampleState(5);
  const std::vector<std::uint8_t> plus3 = test::makePlus3Scr(s);
  std::vector<FileCase> cases = {
      {"6912 bytes", test::makeScr(s), ""},
      {"6144 bytes", resized(test::makeScr(s), 6144), ""},
      {"7040 bytes, +3DOS header", plus3, ""},
      {"6911 bytes", resized(test::makeScr(s), 6911), "wrong size"},
      {"6913 bytes", resized(test::makeScr(s), 6913), "wrong size"},
      {"6143 bytes", resized(test::makeScr(s), 6143), "wrong size"},
      {"7039 bytes", resized(plus3, 7039), "wrong size"},
      {"7041 bytes", resized(plus3, 7041), "wrong size"},
      {"empty", {}, "wrong size"},
      {"PLUS3DOX", patched(plus3, 7, {'X'}), "bad signature"},
      {"no 26 behind the signature", patched(plus3, 8, {0}), "bad signature"},
      {"checksum one off", patched(plus3, 127, {static_cast<std::uint8_t>(plus3[127] + 1)}),
       "the header's checksum does not match"},
      // A sound checksum over a length that does not tell this file.
      {"file length 7041", withPlus3Checksum(patched(plus3, 11, {0x81, 0x1B, 0, 0})), "bad header"},
      {"file length 7040 + 65536", withPlus3Checksum(patched(plus3, 13, {1})), "bad header"},
      {"7040 bytes without a header", std::vector<std::uint8_t>(7040, 0), "bad signature"},
  };
  expectResults(readScr, cases);
  struct Shown {
    const char* label;
    std::vector<std::uint8_t> file;
    std::uint8_t attribute;  // of the first cell
  } shown[] = {
      {"6912 bytes", test::makeScr(s), s.ram[6144]},
      {"6144 bytes: the attributes after CLS", resized(test::makeScr(s), 6144), 56},
      {"7040 bytes", plus3, s.ram[6144]},
  };
  for (const Shown& c : shown) {
    SCOPED_TRACE(c.label);
    ASSERT_EQ(readScr(c.file, snapshot()), "");
    EXPECT_FALSE(snapshot().hasRam);
    EXPECT_EQ(snapshot().format, SnapshotFormat::Scr);
    EXPECT_TRUE(std::equal(s.ram.begin(), s.ram.begin() + 6144, snapshot().ram.begin()));
    EXPECT_EQ(snapshot().ram[6144], c.attribute);
    EXPECT_FALSE(snapshot().storedBorder.has_value());
  }
  // Every attribute of the bare bitmap is black ink on white paper.
  ASSERT_EQ(readScr(resized(test::makeScr(s), 6144), snapshot()), "");
  EXPECT_TRUE(std::all_of(snapshot().ram.begin() + 6144, snapshot().ram.begin() + 6912,
                          [](std::uint8_t a) { return a == 56; }));
}

}  // namespace
}  // namespace zx
