// SPDX-License-Identifier: GPL-3.0-or-later
// Every message of REPACKER, its usage box and its exit status.
#include <gtest/gtest.h>

#include "common/console.h"
#include "common/memory_guard.h"
#include "repacker/repacker.h"
#include "support/run_program.h"
#include "support/snapshot_files.h"
#include "support/temp_dir.h"

namespace zx::repacker {
namespace {

const std::string kUsage =
    "\a\a\n"
    "Benutzung:  REPACKER <Dateiname>.<Extension>\n"
    "     oder:  REPACKER <Dateiname>.<Extension> <Zieldatei>[.SEM]\n"
    "\n"
    "Verf\xC3\xBCgbare Extensionen: *.Z80  *.SNA  *.SP  *.PRG  *.SZX\n"
    "\n";

std::vector<std::uint8_t> minimalSna() {
  std::vector<std::uint8_t> sna(27 + 49152, 0);
  sna[24] = 0xFF;  // SP = 0xFF00
  return sna;
}

struct MessageCase {
  std::vector<std::string> args;
  const char* message;  // UTF-8, as the console shows it
};

TEST(RepackerMessages, eachFailureShowsTheBoxWithItsMessageAndFails) {
  test::TempDir dir;
  dir.write("jet.sna", minimalSna());
  dir.write("pic.scr", std::string(6912, '\0'));
  dir.write("game.tap", "x");
  dir.write("short.sna", std::string(100, '\0'));
  ASSERT_EQ(test::runProgram("repacker", {"jet.sna", "done"}, {.cwd = dir.path()}).exitStatus, 0);
  const MessageCase cases[] = {
      {{}, "Falsche Parameter!"},
      {{"a.sna", "b", "c"}, "Falsche Parameter!"},
      {{"pic.scr"}, "Illegale Datei-Extension - Unbekanntes Format!"},
      {{"game.tap"}, "Illegale Datei-Extension - Unbekanntes Format!"},
      {{"missing.sna"}, "Illegale Datei-Extension - Unbekanntes Format!"},
      {{"short.sna"}, "Illegale Datei-Extension - Unbekanntes Format!"},
      {{"done.sem"}, "\"SPECEMU\"-Format liegt bereits vor!"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> before = dir.entries();
    test::RunResult run = test::runProgram("repacker", c.args, {.cwd = dir.path()});
    EXPECT_NE(run.exitStatus, 0) << c.message;
    std::string expected = "\n";
    expected.append(c.message).append("\n").append(kUsage);
    EXPECT_NE(run.err.find(expected), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("Konvertiere"), std::string::npos);
    EXPECT_EQ(dir.entries(), before) << "no file may be made";
  }
}

TEST(RepackerMessages, theBannerLinesAreFortyOneCharactersWide) {
  test::RunResult run = test::runProgram("repacker", {});
  std::vector<std::string> lines;
  for (std::size_t start = 0, end; (end = run.err.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(run.err.substr(start, end - start));
  ASSERT_GE(lines.size(), 10u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[2], "*    Sinclair ZX SPECTRUM - Converter   *");
  EXPECT_EQ(lines[4], "*---------------- V.1.01 ---------------*");
  for (int i = 1; i <= 8; ++i) {
    // Count characters, not bytes: the free text may hold an umlaut.
    std::size_t chars = 0;
    for (unsigned char c : lines[i]) chars += (c & 0xC0) != 0x80;
    EXPECT_EQ(chars, 41u) << lines[i];
    EXPECT_EQ(lines[i].front(), '*');
    EXPECT_EQ(lines[i].back(), '*');
  }
  EXPECT_EQ(lines[1], std::string(41, '*'));
  EXPECT_EQ(lines[8], std::string(41, '*'));
}

TEST(RepackerMessages, noMemoryForTheTargetBufferIsReported) {
  setLargestFreeBlockForTesting(kSemBufferSize - 1);
  testing::internal::CaptureStderr();
  int status = runRepacker(CommandLine{{"whatever.sna"}, {}});
  const std::string console = testing::internal::GetCapturedStderr();
  setLargestFreeBlockForTesting(std::nullopt);
  EXPECT_NE(status, 0);
  EXPECT_NE(console.find("Zu wenig verf\xC3\xBCgbarer Hauptspeicher!"), std::string::npos) << console;
}

TEST(RepackerMessages, aFailedWriteTellsItsCauseBeforeTheFormatLineAndLeavesTheOldTarget) {
  test::TempDir dir;
  dir.write("jet.sna", minimalSna());
  dir.write("OLD.SEM", std::string(10, 'o'));
  test::RunResult run =
      test::runProgram("repacker", {"jet.sna", "old.sem"}, {.cwd = dir.path(), .fileSizeLimit = 4096});
  EXPECT_NE(run.exitStatus, 0);
  EXPECT_EQ(run.err,
            "repacker: old.sem: File too large\n"
            "Konvertiere \"JPP\"-Format zu \"SPECEMU\"-Format:\nFehler beim Schreiben von old.sem!\n");
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"OLD.SEM", "jet.sna"}));
  EXPECT_EQ(dir.read("OLD.SEM").size(), 10u);
}

}  // namespace
}  // namespace zx::repacker

namespace zx::repacker {
namespace {

struct NoteCase {
  const char* name;
  std::vector<std::uint8_t> file;
  const char* fileName;
  const char* banks;  // in the note; nullptr: no note
};

// A .SEM is 48K: a 128K-family snapshot loses every bank outside its view, and says so.
TEST(RepackerMessages, a128KFamilySnapshotIsNotedToKeepOnlyTheBanksOfItsView) {
  const test::MachineState state = test::sampleState(31);
  constexpr std::uint8_t kPlus3Id = 5;
  constexpr std::uint8_t kScorpionId = 10;
  // 1FFD bits 1 and 2 choose set 3 (banks 4, 7, 6, 3), bit 0 turns the special paging on.
  const test::MachineLayout special{{7, 6, 3}, 0x00FF};
  const test::MachineLayout scorpion{{5, 2, 11}, 0xFFFF};
  const NoteCase cases[] = {
      {"spectrum48", test::makeSna(state), "a.sna", nullptr},
      {"spectrum128", test::makeSna128(state, 3), "a.sna", "5, 2 und 3"},
      {"plus3SpecialPaging", test::makeSzxFamily(state, kPlus3Id, 0, 0x07, special), "a.szx", "7, 6 und 3"},
      {"scorpionHighBank", test::makeSzxFamily(state, kScorpionId, 3, 0x10, scorpion), "a.szx", "5, 2 und 11"},
  };
  for (const NoteCase& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    dir.write(c.fileName, c.file);
    test::RunResult run = test::runProgram("repacker", {c.fileName}, {.cwd = dir.path()});
    const std::string written = "Datei a.SEM geschrieben.\n";
    const std::string note = c.banks == nullptr ? ""
                             : "Hinweis: Die .SEM enth\xC3\xA4lt nur die 48K-Sicht (B\xC3\xA4nke " + std::string(c.banks) +
                                   "); die \xC3\xBC" "brigen B\xC3\xA4nke werden nicht \xC3\xBC" "bernommen.\n";
    EXPECT_TRUE(run.err.ends_with(written + note)) << run.err;
    EXPECT_EQ(run.exitStatus, 0);
  }
}

}  // namespace
}  // namespace zx::repacker
