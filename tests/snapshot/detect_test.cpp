// Format detection, the load dispatcher's view, and how names find files.
#include "loader_fixture.h"

namespace zx {
namespace {

using test::MachineState;

constexpr std::uint16_t kBordcr = 23624;
constexpr std::uint16_t kAttrP = 23693;

TEST(DetectFormat, cleansTheNameAndTellsTheFormatByItsExtension) {
  struct Case {
    const char* given;
    const char* cleaned;
    const char* dir;
    const char* base;
    const char* ext;
    FormatCode code;
  } cases[] = {
      {"game.z80", "GAME.Z80", "", "GAME", ".Z80", kFormatZ80},
      {"my game.sna", "MYGAME.SNA", "", "MYGAME", ".SNA", kFormatSna},
      {" a .s n a ", "A.SNA", "", "A", ".SNA", kFormatSna},
      {"pic.scr", "PIC.SCR", "", "PIC", ".SCR", kFormatScr},
      {"jet.Sem", "JET.SEM", "", "JET", ".SEM", kFormatSem},
      {"jet.prg", "JET.PRG", "", "JET", ".PRG", kFormatPrg},
      {"GAME", "GAME", "", "GAME", "", kFormatUnknown},
      {"GAME.TAP", "GAME.TAP", "", "GAME", ".TAP", kFormatUnknown},
      {"GAME.Z8", "GAME.Z8", "", "GAME", ".Z8", kFormatUnknown},
      // The extension is the last component's part after its last full stop, whole.
      {"FILE.Z80X", "FILE.Z80X", "", "FILE", ".Z80X", kFormatUnknown},
      {"GAME.V2.Z80", "GAME.V2.Z80", "", "GAME.V2", ".Z80", kFormatZ80},
      {"Timing_Tests-48k_v1.0.sna", "TIMING_TESTS-48K_V1.0.SNA", "", "TIMING_TESTS-48K_V1.0", ".SNA",
       kFormatSna},
      {"goldfish.img_frame1.scr", "GOLDFISH.IMG_FRAME1.SCR", "", "GOLDFISH.IMG_FRAME1", ".SCR", kFormatScr},
      {"VERYLONGNAME.Z80", "VERYLONGNAME.Z80", "", "VERYLONGNAME", ".Z80", kFormatZ80},
      {".z80", ".Z80", "", ".Z80", "", kFormatUnknown},  // a hidden file's name, no extension
      {"snaps.z80/game", "SNAPS.Z80/GAME", "SNAPS.Z80/", "GAME", "", kFormatUnknown},
      {"dir.x/sub/Game.Prg", "DIR.X/SUB/GAME.PRG", "DIR.X/SUB/", "GAME", ".PRG", kFormatPrg},
      {"C:\\SPEC\\GAME.Z80", "C:\\SPEC\\GAME.Z80", "C:\\SPEC\\", "GAME", ".Z80", kFormatZ80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    Text name = c.given;
    FileNameParts parts;
    EXPECT_EQ(detectFormat(name, parts), c.code);
    EXPECT_EQ(name, c.cleaned);
    EXPECT_EQ(parts.dir, c.dir);
    EXPECT_EQ(parts.base, c.base);
    EXPECT_EQ(parts.ext, c.ext);
  }
}

class DispatchTest : public LoaderTest {};

TEST_F(DispatchTest, spKindIsToldByTheFileSize) {
  MachineState s = test::sampleState(9);
  struct Case {
    const char* file;
    std::vector<std::uint8_t> bytes;
    FormatCode code;
    bool loads;
  } cases[] = {
      {"a.sp", test::makeSpectrumSp(s), kFormatSpectrumSp, true},
      {"b.sp", test::makeVgaspecSp(s), kFormatVgaspecSp, true},
      {"c.sp", resized(test::makeVgaspecSp(s), 50000), kFormatVgaspecSp, true},
      {"d.sp", resized(test::makeVgaspecSp(s), 49183), kFormatVgaspecSp, false},
      {"f.sp", resized(test::makeSpectrumSp(s), 49189), kFormatVgaspecSp, true},
      {"e.sp", resized(test::makeSpectrumSp(s), 49191), kFormatVgaspecSp, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Text name = put(c.file, c.bytes);
    FileNameParts parts;
    FormatCode code = detectFormat(name, parts);
    EXPECT_EQ(code, c.code);
    SnapshotView view;
    EXPECT_EQ(loadSnapshot(code, name, image(), view, false), c.loads);
  }
}

TEST_F(DispatchTest, missingSpCountsAsSpectrumKindAndFailsToLoad) {
  Text name = dir_.file("NONE.SP");
  FileNameParts parts;
  ASSERT_EQ(detectFormat(name, parts), kFormatSpectrumSp);
  SnapshotView view;
  EXPECT_FALSE(loadSnapshot(kFormatSpectrumSp, name, image(), view, false));
}

TEST_F(DispatchTest, viewPointsAtTheRamOfEachFormat) {
  MachineState s = test::sampleState(11);
  s.ram[kBordcr - 16384] = 0x2A;  // border bits 3 to 5: 5
  s.ram[kAttrP - 16384] = 0x47;
  struct Case {
    const char* file;
    std::vector<std::uint8_t> bytes;
    std::size_t base;
    test::Ram48 ram;
  } cases[] = {
      {"a.sp", test::makeSpectrumSp(s), 38, s.ram},
      {"a.z80", test::makeZ80V1(s, true), 0, s.ram},
      {"b.z80", test::makeZ80V2(s, 0, 0), 0, s.ram},
      {"c.z80", test::makeZ80V3(s, 4, 0), 0, s.ram},
      {"a.sna", test::makeSna(s), 27, test::snaRam(s)},
      {"a.sem", test::makeSem(s), 6, s.ram},
      {"b.sp", test::makeVgaspecSp(s), 32, s.ram},
      {"a.prg", test::makePrg(s), 256, test::prgRam(s)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    SnapshotView view;
    ASSERT_TRUE(detectAndLoad(put(c.file, c.bytes), view));
    EXPECT_EQ(view.screen, c.base);
    EXPECT_EQ(view.attributes, c.base + 6144);
    EXPECT_EQ(view.ram, c.base);
    EXPECT_EQ(view.border, 5);
    EXPECT_EQ(view.attrP, 0x47);
    EXPECT_TRUE(ramAt(c.base, c.ram));
  }
}

TEST_F(DispatchTest, borderIsBitsThreeToFiveOfBordcr) {
  struct Case {
    std::uint8_t bordcr;
    std::uint8_t border;
  } cases[] = {{0x38, 7}, {0x07, 0}, {0xC8, 1}, {0xFF, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.bordcr));
    MachineState s = test::sampleState(1);
    s.ram[kBordcr - 16384] = c.bordcr;
    SnapshotView view;
    ASSERT_TRUE(detectAndLoad(put("b.sna", test::makeSna(s)), view));
    EXPECT_EQ(view.border, c.border);
  }
}

TEST_F(DispatchTest, scrLoadsOnlyWhereAllowedAndHasNoRam) {
  std::string path = put("pic.scr", test::makeScr(test::sampleState(3)));
  SnapshotView view;
  ASSERT_FALSE(detectAndLoad(path, view, false));
  EXPECT_EQ(image()[0], kUntouched);  // not even opened
  ASSERT_TRUE(detectAndLoad(path, view, true));
  EXPECT_EQ(view.screen, 0u);
  EXPECT_EQ(view.attributes, 6144u);
  EXPECT_FALSE(view.ram.has_value());
  EXPECT_EQ(view.border, 0);
  EXPECT_EQ(view.attrP, 7);
}

TEST_F(DispatchTest, unknownFormatReadsNothing) {
  std::string path = put("game.tap", test::makeSna(test::sampleState(3)));
  SnapshotView view;
  EXPECT_FALSE(detectAndLoad(path, view, true));
  EXPECT_FALSE(loadSnapshot(kFormatUnknown, path, image(), view, true));
  EXPECT_FALSE(loadSnapshot(8, path, image(), view, true));
  EXPECT_EQ(image()[0], kUntouched);
}

TEST(AllAreasFilled, needsEveryFlagUpToTheLastIndex) {
  const std::uint8_t full[] = {1, 1, 1, 0};
  const std::uint8_t gap[] = {1, 0, 1};
  EXPECT_TRUE(allAreasFilled(full, 2));
  EXPECT_FALSE(allAreasFilled(full, 3));
  EXPECT_FALSE(allAreasFilled(gap, 2));
  EXPECT_TRUE(allAreasFilled(gap, 0));
}

// --- names on a real directory ---------------------------------------------

TEST_F(DispatchTest, lowerCaseFileIsFoundByItsCleanedName) {
  MachineState s = test::sampleState(21);
  put("game.z80", test::makeZ80V1(s, true));
  put("my game.sna", test::makeSna(s));
  SnapshotView view;
  ASSERT_TRUE(detectAndLoad(dir_.file("game.z80"), view));
  EXPECT_TRUE(ramAt(0, s.ram));
  ASSERT_TRUE(detectAndLoad(dir_.file("my game.sna"), view));
  EXPECT_TRUE(ramAt(27, test::snaRam(s)));
}

TEST_F(DispatchTest, aLongerExtensionIsNoFormatAndTheLastFullStopCounts) {
  MachineState s = test::sampleState(22);
  put("file.z80x", test::makeZ80V1(s, true));
  put("game.v2.z80", test::makeZ80V1(s, true));
  SnapshotView view;
  EXPECT_FALSE(detectAndLoad(dir_.file("file.z80x"), view));
  ASSERT_TRUE(detectAndLoad(dir_.file("game.v2.z80"), view));
  EXPECT_TRUE(ramAt(0, s.ram));
}

TEST_F(DispatchTest, exactNameWinsOverACaseBlindMatch) {
  MachineState upper = test::sampleState(31);
  MachineState lower = test::sampleState(32);
  put("GAME.Z80", test::makeZ80V1(upper, true));
  put("game.z80", test::makeZ80V1(lower, true));
  SnapshotView view;
  ASSERT_TRUE(detectAndLoad(dir_.file("game.z80"), view));  // cleaned: GAME.Z80
  EXPECT_TRUE(ramAt(0, upper.ram));
  ASSERT_TRUE(loadSnapshot(kFormatZ80, dir_.file("game.z80"), image(), view, false));
  EXPECT_TRUE(ramAt(0, lower.ram));
}

TEST_F(DispatchTest, longPathInDeepFoldersLoads) {
  MachineState s = test::sampleState(41);
  std::string relative =
      "snapshots of games/a rather long folder name/and another one below it/jet.z80";
  std::string path = put(relative, test::makeZ80V3(s, 0, 0));
  Text name = path;
  removeSpaces(name);
  ASSERT_GT(name.size(), 79u);
  SnapshotView view;
  ASSERT_TRUE(detectAndLoad(path, view));
  EXPECT_TRUE(ramAt(0, s.ram));
}

}  // namespace
}  // namespace zx
