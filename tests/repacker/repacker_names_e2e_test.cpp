// SPDX-License-Identifier: GPL-3.0-or-later
// How REPACKER finds its source and names its target, on real directories.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/run_program.h"
#include "support/snapshot_files.h"
#include "support/temp_dir.h"

namespace zx {
namespace {

constexpr std::size_t kSnaSize = 27 + 49152;
constexpr std::size_t kSemSize = 49192;

// A .SNA whose stack pointer (offset 23) points into RAM at 0xFF00.
std::vector<std::uint8_t> minimalSna() {
  std::vector<std::uint8_t> sna(kSnaSize, 0);
  sna[23] = 0x00;
  sna[24] = 0xFF;
  return sna;
}

std::string consoleOf(const test::RunResult& run) { return run.err; }

TEST(RepackerNames, oneWordWritesTheSourceNameWithItsExtensionMadeSem) {
  test::TempDir dir;
  const test::MachineState state = test::sampleState();
  dir.write("jet.z80", test::makeZ80V1(state, true));
  dir.write("jet.sna", std::vector<std::uint8_t>{});  // same base name, other format: not read
  test::RunResult run = test::runProgram("repacker", {"jet.z80"}, {.cwd = dir.path()});
  EXPECT_EQ(run.exitStatus, 0) << consoleOf(run);
  EXPECT_EQ(consoleOf(run),
            "Konvertiere \"Z80\"-Format V.1 zu \"SPECEMU\"-Format:\nDatei jet.SEM geschrieben.\n");
  ASSERT_TRUE(dir.exists("jet.SEM"));
  EXPECT_EQ(dir.read("jet.SEM").size(), kSemSize);
}

TEST(RepackerNames, aNameWithBlanksIsFoundAndTheSecondWordIsUsedAsTyped) {
  test::TempDir dir;
  dir.write("my jet.z80", test::makeZ80V1(test::sampleState(), true));
  test::RunResult run = test::runProgram("repacker", {"my jet.z80", "out"}, {.cwd = dir.path()});
  EXPECT_EQ(run.exitStatus, 0) << consoleOf(run);
  EXPECT_TRUE(dir.exists("out.SEM"));
  run = test::runProgram("repacker", {"my jet.z80", "out.bin"}, {.cwd = dir.path()});
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_TRUE(dir.exists("out.bin"));
  EXPECT_EQ(dir.read("out.bin"), dir.read("out.SEM"));
}

TEST(RepackerNames, anExactNameWinsOverACaseBlindMatch) {
  test::TempDir dir;
  std::vector<std::uint8_t> exact = minimalSna();
  exact[27] = 0xAA;  // first RAM byte tells the two apart
  dir.write("GAME.SNA", exact);
  dir.write("game.sna", minimalSna());
  ASSERT_EQ(test::runProgram("repacker", {"GAME.SNA", "out"}, {.cwd = dir.path()}).exitStatus, 0);
  EXPECT_EQ(dir.read("out.SEM")[6], 0xAA);
}

TEST(RepackerNames, aSourceFarBelowAnEightyCharacterPathConverts) {
  test::TempDir dir;
  std::string deep = "a-rather-long-folder-name/another-long-folder-name/and-one-more-level/games";
  dir.write(deep + "/jet.sna", minimalSna());
  std::string source = dir.file(deep + "/jet.sna");
  ASSERT_GT(source.size(), 79u);
  test::RunResult run = test::runProgram("repacker", {source});
  EXPECT_EQ(run.exitStatus, 0) << consoleOf(run);
  EXPECT_TRUE(dir.exists(deep + "/jet.SEM"));
}

TEST(RepackerNames, anExistingTargetIsReplacedWholeAndAFailedCreateLeavesNothing) {
  test::TempDir dir;
  dir.write("jet.sna", minimalSna());
  dir.write("jet.SEM", std::string(100000, 'x'));
  ASSERT_EQ(test::runProgram("repacker", {"jet.sna"}, {.cwd = dir.path()}).exitStatus, 0);
  EXPECT_EQ(dir.read("jet.SEM").size(), kSemSize);

  test::RunResult run = test::runProgram("repacker", {"jet.sna", "no-such-dir/out"}, {.cwd = dir.path()});
  EXPECT_NE(run.exitStatus, 0);
  EXPECT_NE(consoleOf(run).find("Fehler beim Schreiben von no-such-dir/out.SEM!\n\a\a\n"), std::string::npos);
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"jet.SEM", "jet.sna"}));
}

}  // namespace
}  // namespace zx
