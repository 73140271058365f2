// SPDX-License-Identifier: GPL-3.0-or-later
// Format detection, the format table, the load path, and how names find files.
#include <filesystem>

#include "loader_fixture.h"

namespace zx {
namespace {

using test::MachineState;

TEST(DetectFormat, cleansTheNameAndTellsTheFormatByItsExtension) {
  using F = SnapshotFormat;
  struct Case {
    const char* given;
    const char* cleaned;
    const char* dir;
    const char* base;
    const char* ext;
    std::optional<SnapshotFormat> format;
  } cases[] = {
      {"game.z80", "GAME.Z80", "", "GAME", ".Z80", F::Z80},
      {"my game.sna", "MYGAME.SNA", "", "MYGAME", ".SNA", F::Sna},
      {" a .s n a ", "A.SNA", "", "A", ".SNA", F::Sna},
      {"pic.scr", "PIC.SCR", "", "PIC", ".SCR", F::Scr},
      {"jet.Sem", "JET.SEM", "", "JET", ".SEM", F::Sem},
      {"jet.prg", "JET.PRG", "", "JET", ".PRG", F::Prg},
      {"jet.sp", "JET.SP", "", "JET", ".SP", F::SpectrumSp},  // the kind is told on loading
      {"GAME", "GAME", "", "GAME", "", std::nullopt},
      {"GAME.TAP", "GAME.TAP", "", "GAME", ".TAP", std::nullopt},
      {"state.szx", "STATE.SZX", "", "STATE", ".SZX", F::Szx},
      {"GAME.Z8", "GAME.Z8", "", "GAME", ".Z8", std::nullopt},
      // The extension is the last component's part after its last full stop, whole.
      {"FILE.Z80X", "FILE.Z80X", "", "FILE", ".Z80X", std::nullopt},
      {"GAME.V2.Z80", "GAME.V2.Z80", "", "GAME.V2", ".Z80", F::Z80},
      {"Timing_Tests-48k_v1.0.sna", "TIMING_TESTS-48K_V1.0.SNA", "", "TIMING_TESTS-48K_V1.0", ".SNA",
       F::Sna},
      {"goldfish.img_frame1.scr", "GOLDFISH.IMG_FRAME1.SCR", "", "GOLDFISH.IMG_FRAME1", ".SCR", F::Scr},
      {"VERYLONGNAME.Z80", "VERYLONGNAME.Z80", "", "VERYLONGNAME", ".Z80", F::Z80},
      {".z80", ".Z80", "", ".Z80", "", std::nullopt},  // a hidden file's name, no extension
      {"snaps.z80/game", "SNAPS.Z80/GAME", "SNAPS.Z80/", "GAME", "", std::nullopt},
      {"dir.x/sub/Game.Prg", "DIR.X/SUB/GAME.PRG", "DIR.X/SUB/", "GAME", ".PRG", F::Prg},
      {"C:\\SPEC\\GAME.Z80", "C:\\SPEC\\GAME.Z80", "C:\\SPEC\\", "GAME", ".Z80", F::Z80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    Text name = c.given;
    FileNameParts parts;
    EXPECT_EQ(detectFormat(name, parts), c.format);
    EXPECT_EQ(name, c.cleaned);
    EXPECT_EQ(parts.dir, c.dir);
    EXPECT_EQ(parts.base, c.base);
    EXPECT_EQ(parts.ext, c.ext);
  }
}

TEST(FormatTable, everyFormatHasItsRowNamingItsExtension) {
  for (SnapshotFormat format : {SnapshotFormat::Scr, SnapshotFormat::SpectrumSp, SnapshotFormat::VgaspecSp,
                                SnapshotFormat::Z80, SnapshotFormat::Sna, SnapshotFormat::Sem, SnapshotFormat::Prg,
                                SnapshotFormat::Szx}) {
    const FormatRow* row = formatRow(format);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->format, format);
    EXPECT_EQ(row->extension.front(), '.');
    EXPECT_NE(row->read, nullptr);
  }
}

class DispatchTest : public LoaderTest {};

// A .SP that begins with the signed header is of the signed kind whatever its
// size, so a cut one fails instead of loading as the other kind.
TEST_F(DispatchTest, spKindIsToldByTheSignatureThenByTheFileSize) {
  MachineState s = test::sampleState(9);
  struct Case {
    const char* file;
    std::vector<std::uint8_t> bytes;
    std::string reason;     // empty: it loads
    SnapshotFormat format;  // when it loads
  } cases[] = {
      {"a.sp", test::makeSpectrumSp(s), "", SnapshotFormat::SpectrumSp},
      {"b.sp", test::makeVgaspecSp(s), "", SnapshotFormat::VgaspecSp},
      {"c.sp", resized(test::makeVgaspecSp(s), 50000), "", SnapshotFormat::VgaspecSp},
      {"d.sp", resized(test::makeVgaspecSp(s), 49183), "wrong size: the file holds 49183 bytes", {}},
      {"signed, cut to 49189", resized(test::makeSpectrumSp(s), 49189), "wrong size: the file holds 49189 bytes", {}},
      {"signed, cut to 100", resized(test::makeSpectrumSp(s), 100), "wrong size: the file holds 100 bytes", {}},
      {"signed, one byte more", resized(test::makeSpectrumSp(s), 49191), "", SnapshotFormat::SpectrumSp},
      {"unsigned, 49190 bytes", resized(test::makeVgaspecSp(s), 49190), "bad signature", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ASSERT_EQ(loadReason(put("GAME.SP", c.bytes)), c.reason);
    if (c.reason.empty()) {
      EXPECT_EQ(snapshot().format, c.format);
      EXPECT_EQ(snapshot().ram, s.ram);
    }
  }
}

TEST_F(DispatchTest, missingFileFailsToRead) {
  EXPECT_EQ(loadReason(dir_.file("NONE.SP")), "No such file or directory");
  EXPECT_EQ(loadReason(dir_.file("NONE.Z80")), "No such file or directory");
}

TEST_F(DispatchTest, everyFormatLoadsItsRam) {
  MachineState s = test::sampleState(11);
  s.ram[kSysBordcr - kRamStart] = 0x2A;
  s.ram[kSysAttrP - kRamStart] = 0x47;
  struct Case {
    const char* file;
    std::vector<std::uint8_t> bytes;
    test::Ram48 ram;
  } cases[] = {
      {"a.sp", test::makeSpectrumSp(s), s.ram},
      {"a.z80", test::makeZ80V1(s, true), s.ram},
      {"b.z80", test::makeZ80V2(s, 0, 0), s.ram},
      {"c.z80", test::makeZ80V3(s, 4, 0), s.ram},
      {"a.sna", test::makeSna(s), test::snaRam(s)},
      {"a.sem", test::makeSem(s), s.ram},
      {"b.sp", test::makeVgaspecSp(s), s.ram},
      {"a.prg", test::makePrg(s), test::prgRam(s)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ASSERT_EQ(loadReason(put(c.file, c.bytes)), "");
    EXPECT_TRUE(snapshot().hasRam);
    EXPECT_EQ(snapshot().ram, c.ram);
    EXPECT_EQ(ramByte(snapshot(), kSysBordcr), 0x2A);
    EXPECT_EQ(ramByte(snapshot(), kSysAttrP), 0x47);
  }
}

// A whole-file format is refused beyond its bound from the file's size,
// without reading it.
TEST_F(DispatchTest, aFileBeyondItsFormatsBoundIsRefusedWithTheBound) {
  const std::string z80 = put("HUGE.Z80", test::makeZ80V1(test::sampleState(5), true));
  std::filesystem::resize_file(z80, (std::uintmax_t{64} << 20) + 1);  // sparse
  EXPECT_EQ(loadReason(z80), "longer than any .Z80 file");
}

TEST_F(DispatchTest, scrLoadsOnlyWhereAllowedAndHasNoRam) {
  std::string path = put("pic.scr", test::makeScr(test::sampleState(3)));
  ASSERT_EQ(loadReason(path, false), "a screen, not a snapshot");
  ASSERT_EQ(loadReason(path, true), "");
  EXPECT_FALSE(snapshot().hasRam);
  EXPECT_EQ(snapshot().format, SnapshotFormat::Scr);
}

TEST_F(DispatchTest, unknownFormatFails) {
  std::string path = put("game.tap", test::makeSna(test::sampleState(3)));
  EXPECT_EQ(loadReason(path, true), "no format has this extension");
}

// --- names on a real directory ---------------------------------------------

TEST_F(DispatchTest, lowerCaseFileIsFoundByItsCleanedName) {
  MachineState s = test::sampleState(21);
  put("game.z80", test::makeZ80V1(s, true));
  put("my game.sna", test::makeSna(s));
  ASSERT_EQ(loadReason(dir_.file("game.z80")), "");
  EXPECT_EQ(snapshot().ram, s.ram);
  ASSERT_EQ(loadReason(dir_.file("my game.sna")), "");
  EXPECT_EQ(snapshot().ram, test::snaRam(s));
}

TEST_F(DispatchTest, aLongerExtensionIsNoFormatAndTheLastFullStopCounts) {
  MachineState s = test::sampleState(22);
  put("file.z80x", test::makeZ80V1(s, true));
  put("game.v2.z80", test::makeZ80V1(s, true));
  EXPECT_EQ(loadReason(dir_.file("file.z80x")), "no format has this extension");
  ASSERT_EQ(loadReason(dir_.file("game.v2.z80")), "");
  EXPECT_EQ(snapshot().ram, s.ram);
}

TEST_F(DispatchTest, exactNameWinsOverACaseBlindMatch) {
  MachineState upper = test::sampleState(31);
  MachineState lower = test::sampleState(32);
  put("GAME.Z80", test::makeZ80V1(upper, true));
  put("game.z80", test::makeZ80V1(lower, true));
  ASSERT_EQ(loadReason(dir_.file("game.z80")), "");
  EXPECT_EQ(snapshot().ram, lower.ram);
  ASSERT_EQ(loadReason(dir_.file("GAME.Z80")), "");
  EXPECT_EQ(snapshot().ram, upper.ram);
}

TEST_F(DispatchTest, longPathInDeepFoldersLoads) {
  MachineState s = test::sampleState(41);
  std::string relative =
      "snapshots of games/a rather long folder name/and another one below it/jet.z80";
  std::string path = put(relative, test::makeZ80V3(s, 0, 0));
  Text name = path;
  removeSpaces(name);
  ASSERT_GT(name.size(), 79u);
  ASSERT_EQ(loadReason(path), "");
  EXPECT_EQ(snapshot().ram, s.ram);
}

}  // namespace
}  // namespace zx
