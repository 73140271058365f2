// The fixed-size readers: .SNA, both .SP kinds, .PRG, .SEM and .SCR.
#include <functional>

#include "loader_fixture.h"

namespace zx {
namespace {

using test::MachineState;

MachineState stateWithSp(std::uint16_t sp) {
  MachineState s = test::sampleState(7);
  s.sp = sp;
  return s;
}

std::vector<std::uint8_t> patched(std::vector<std::uint8_t> bytes, std::size_t offset,
                                  std::vector<std::uint8_t> with) {
  std::copy(with.begin(), with.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
  return bytes;
}

std::vector<std::uint8_t> withWord(std::vector<std::uint8_t> bytes, std::size_t offset,
                                   std::uint16_t value) {
  return patched(std::move(bytes), offset, {static_cast<std::uint8_t>(value & 0xFF),
                                            static_cast<std::uint8_t>(value >> 8)});
}

using Reader = std::function<bool(std::string_view, SnapshotImage&)>;

struct FileCase {
  const char* label;
  std::vector<std::uint8_t> bytes;
  bool loads;
};

class FixedFormatTest : public LoaderTest {
 protected:
  void expectResults(const char* fileName, const Reader& read, const std::vector<FileCase>& cases) {
    for (const FileCase& c : cases) {
      SCOPED_TRACE(c.label);
      EXPECT_EQ(read(put(fileName, c.bytes), image()), c.loads);
    }
  }
};

// --- .SNA -------------------------------------------------------------------

constexpr std::size_t kSnaSp = 23;
constexpr std::size_t kSnaPc = 49179;  // the popped PC, behind the file's bytes

TEST_F(FixedFormatTest, snaAcceptsStackPointersThatKeepThePopInRam) {
  std::vector<FileCase> cases = {
      {"SP 0xFEFE", test::makeSna(stateWithSp(0xFF00)), true},
      {"SP 16384, lowest", test::makeSna(stateWithSp(16386)), true},
      {"SP 65532, highest", test::makeSna(stateWithSp(65534)), true},
      {"SP 16383", withWord(test::makeSna(stateWithSp(0xFF00)), kSnaSp, 16383), false},
      {"SP 65534", withWord(test::makeSna(stateWithSp(0xFF00)), kSnaSp, 65534), false},
      {"SP 0", withWord(test::makeSna(stateWithSp(0xFF00)), kSnaSp, 0), false},
      {"49178 bytes", resized(test::makeSna(stateWithSp(0xFF00)), 49178), false},
      {"empty", {}, false},
      {"49200 bytes", resized(test::makeSna(stateWithSp(0xFF00)), 49200, 0xEE), true},
  };
  expectResults("GAME.SNA", loadSna, cases);
}

TEST_F(FixedFormatTest, snaPopsThePcBehindTheFileAndRaisesSp) {
  MachineState s = stateWithSp(65534);
  s.pc = 0xBEEF;
  ASSERT_TRUE(loadSna(put("TOP.SNA", test::makeSna(s)), image()));
  EXPECT_EQ(word(kSnaPc), 0xBEEF);
  EXPECT_EQ(word(kSnaSp), 65534);
  // The stack bytes stay in RAM, at 65532 and 65533.
  EXPECT_TRUE(ramAt(27, test::snaRam(s)));
  EXPECT_EQ(word(27 + 65532 - 16384), 0xBEEF);
}

TEST_F(FixedFormatTest, snaLongerFileIsReadOnlyToItsSize) {
  MachineState s = stateWithSp(0xFF00);
  ASSERT_TRUE(loadSna(put("LONG.SNA", resized(test::makeSna(s), 49200, 0xEE)), image()));
  EXPECT_EQ(word(kSnaPc), s.pc);  // not overwritten by the file's 49180th byte
  EXPECT_EQ(image()[49181], kUntouched);
}

TEST_F(FixedFormatTest, readersAddTheirExtensionToANameWithoutOne) {
  MachineState s = stateWithSp(0xFF00);
  put("GAME.SNA", test::makeSna(s));
  put("GAME.PRG", test::makePrg(s));
  put("GAME.SEM", test::makeSem(s));
  put("GAME.SP", test::makeSpectrumSp(s));
  put("GAME.SCR", test::makeScr(s));
  std::string base = dir_.file("GAME");
  EXPECT_TRUE(loadSna(base, image()));
  EXPECT_TRUE(loadPrg(base, image()));
  EXPECT_TRUE(loadSem(base, image()));
  EXPECT_TRUE(loadSp(base, image()));
  EXPECT_EQ(loadScr(base, image()), 0);
  EXPECT_FALSE(loadSna(dir_.file("GAME.BIN"), image()));  // an extension is kept
}

// --- .PRG -------------------------------------------------------------------

constexpr std::size_t kPrgSp = 240;
constexpr std::size_t kPrgPoppedAf = 49408;
constexpr std::size_t kPrgPoppedR = 49410;
constexpr std::size_t kPrgPoppedSpare = 49411;
constexpr std::size_t kPrgPoppedPc = 49412;

TEST_F(FixedFormatTest, prgAcceptsStackPointersThatKeepThePopsInRam) {
  std::vector<FileCase> cases = {
      {"SP 0xFEFA", test::makePrg(stateWithSp(0xFF00)), true},
      {"SP 16384, lowest", test::makePrg(stateWithSp(16390)), true},
      {"SP 65528, highest", test::makePrg(stateWithSp(65534)), true},
      {"SP 65529", withWord(test::makePrg(stateWithSp(0xFF00)), kPrgSp, 65529), false},
      {"SP 16383", withWord(test::makePrg(stateWithSp(0xFF00)), kPrgSp, 16383), false},
      {"49407 bytes", resized(test::makePrg(stateWithSp(0xFF00)), 49407), false},
      {"49500 bytes", resized(test::makePrg(stateWithSp(0xFF00)), 49500, 0xEE), true},
  };
  expectResults("GAME.PRG", loadPrg, cases);
}

TEST_F(FixedFormatTest, prgPopsRAfAndPcBehindTheFile) {
  MachineState s = stateWithSp(65534);
  s.af = 0x12F3;
  s.r = 0x9C;
  s.pc = 0x8123;
  std::vector<std::uint8_t> bytes = test::makePrg(s);
  bytes[256 + 65528 - 16384] = 0x77;  // the byte at SP, not interpreted
  ASSERT_TRUE(loadPrg(put("TOP.PRG", bytes), image()));
  EXPECT_EQ(word(kPrgPoppedAf), 0x12F3);
  EXPECT_EQ(image()[kPrgPoppedR], 0x9C);
  EXPECT_EQ(image()[kPrgPoppedSpare], 0x77);
  EXPECT_EQ(word(kPrgPoppedPc), 0x8123);
  EXPECT_EQ(word(kPrgSp), 65534);
  EXPECT_EQ(image()[kPrgPoppedPc + 2], kUntouched);
}

// --- .SP --------------------------------------------------------------------

TEST_F(FixedFormatTest, spectrumSpChecksSignatureLengthAndStart) {
  MachineState s = test::sampleState(2);
  std::vector<FileCase> cases = {
      {"as made", test::makeSpectrumSp(s), true},
      {"length word 49151", withWord(test::makeSpectrumSp(s), 2, 49151), false},
      {"start word 16385", withWord(test::makeSpectrumSp(s), 4, 16385), false},
      {"signature SQ", patched(test::makeSpectrumSp(s), 0, {'S', 'Q'}), false},
      {"signature sp", patched(test::makeSpectrumSp(s), 0, {'s', 'p'}), false},
      {"49189 bytes", resized(test::makeSpectrumSp(s), 49189), false},
      {"49300 bytes", resized(test::makeSpectrumSp(s), 49300), true},
  };
  expectResults("GAME.SP", loadSp, cases);
}

TEST_F(FixedFormatTest, vgaspecSpNeedsOnlyItsSize) {
  MachineState s = test::sampleState(2);
  std::vector<FileCase> cases = {
      {"as made", test::makeVgaspecSp(s), true},
      {"49183 bytes", resized(test::makeVgaspecSp(s), 49183), false},
      {"49300 bytes", resized(test::makeVgaspecSp(s), 49300), true},
  };
  expectResults("GAME.SP", loadVgaspec, cases);
}

// --- .SEM -------------------------------------------------------------------

TEST_F(FixedFormatTest, semAcceptsItsThreeLengthsAndASoundSignature) {
  MachineState s = test::sampleState(4);
  std::vector<std::uint8_t> sem = test::makeSem(s);
  std::vector<FileCase> cases = {
      {"49192 bytes", sem, true},
      {"49196 bytes", resized(sem, 49196), true},
      {"49198 bytes", resized(sem, 49198), true},
      {"50000 bytes", resized(sem, 50000), true},
      {"49191 bytes", resized(sem, 49191), false},
      {"49193 bytes", resized(sem, 49193), false},
      {"49197 bytes", resized(sem, 49197), false},
      {"first byte 6", patched(sem, 0, {6}), false},
      {"XPEC1", patched(sem, 1, {'X'}), false},
      {"SXEC1", patched(sem, 2, {'X'}), false},
      {"SPXC1", patched(sem, 3, {'X'}), false},
      {"SPEX1", patched(sem, 4, {'X'}), false},
      {"SPEC2", patched(sem, 5, {'2'}), false},
      {"spec1", patched(sem, 1, {'s', 'p', 'e', 'c'}), false},
  };
  expectResults("GAME.SEM", loadSem, cases);
}

TEST_F(FixedFormatTest, semClearsTheImageBehindAShorterFile) {
  MachineState s = test::sampleState(4);
  ASSERT_TRUE(loadSem(put("GAME.SEM", test::makeSem(s)), image()));
  EXPECT_TRUE(ramAt(6, s.ram));
  for (std::size_t i = 49192; i < 49198; ++i) EXPECT_EQ(image()[i], 0) << i;
  EXPECT_EQ(image()[49198], kUntouched);
  EXPECT_EQ(word(49174), s.pc);
  EXPECT_EQ(word(49190), s.im);
}

TEST_F(FixedFormatTest, semTooShortStillLeavesZerosBehindWhatArrived) {
  ASSERT_FALSE(loadSem(put("TINY.SEM", {5, 'S', 'P', 'E', 'C', '1'}), image()));
  EXPECT_EQ(image()[0], 5);
  EXPECT_TRUE(std::all_of(image().begin() + 6, image().begin() + 49198,
                          [](std::uint8_t b) { return b == 0; }));
}

// --- .SCR -------------------------------------------------------------------

TEST_F(FixedFormatTest, scrStatusTellsAMissingFileFromAWrongLength) {
  MachineState s = test::sampleState(5);
  struct Case {
    const char* label;
    std::vector<std::uint8_t> bytes;
    std::uint8_t status;
  } cases[] = {
      {"6912 bytes", test::makeScr(s), 0},
      {"6911 bytes", resized(test::makeScr(s), 6911), 2},
      {"6913 bytes", resized(test::makeScr(s), 6913), 2},
      {"empty", {}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(loadScr(put("PIC.SCR", c.bytes), image()), c.status);
  }
  EXPECT_EQ(loadScr(dir_.file("MISSING.SCR"), image()), 1);
}

TEST_F(FixedFormatTest, scrOfTheWrongLengthReadsNothing) {
  ASSERT_EQ(loadScr(put("PIC.SCR", std::vector<std::uint8_t>(6913, 0x11)), image()), 2);
  EXPECT_EQ(image()[0], kUntouched);
}

}  // namespace
}  // namespace zx
