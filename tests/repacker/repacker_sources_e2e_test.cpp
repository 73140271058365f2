// SPDX-License-Identifier: GPL-3.0-or-later
// REPACKER with several sources (repacker *.Z80): each converted to its
// default target, the sources untouched, a failing one costing its reason line.
#include <gtest/gtest.h>

#include "support/run_program.h"
#include "support/snapshot_files.h"
#include "support/temp_dir.h"

namespace zx {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(RepackerSources, aSecondExistingSnapshotMakesEveryWordASourceAndNoneIsOverwritten) {
  test::TempDir dir;
  const Bytes one = test::makeZ80V1(test::sampleState(1), true);
  const Bytes two = test::makeZ80V1(test::sampleState(2), true);
  const Bytes broken(30, 7);  // no .Z80 is 30 bytes long
  dir.write("DEMO2.Z80", one);
  dir.write("DEMO3.Z80", two);
  dir.write("BAD.Z80", broken);
  const test::RunResult run =
      test::runProgram("repacker", {"BAD.Z80", "DEMO2.Z80", "DEMO3.Z80"}, {.cwd = dir.path()});
  EXPECT_EQ(run.exitStatus, 1);
  const std::string converted = "Konvertiere \"Z80\"-Format V.1 zu \"SPECEMU\"-Format:\n";
  EXPECT_EQ(run.err, "repacker: BAD.Z80: " + std::string("wrong size: the file holds 30 bytes\n") +
                         converted + "Datei DEMO2.SEM geschrieben.\n" + converted + "Datei DEMO3.SEM geschrieben.\n");
  EXPECT_EQ(dir.read("DEMO2.Z80"), one);
  EXPECT_EQ(dir.read("DEMO3.Z80"), two);
  EXPECT_EQ(dir.read("BAD.Z80"), broken);
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"BAD.Z80", "DEMO2.SEM", "DEMO2.Z80", "DEMO3.SEM", "DEMO3.Z80"}));
}

TEST(RepackerSources, aSecondWordThatIsNoSnapshotSourceStaysTheTarget) {
  struct Case {
    const char* label;
    std::vector<std::string> words;
    std::vector<std::string> entries;
  } cases[] = {
      {"a new name", {"GAME.SNA", "OUT"}, {"GAME.SNA", "OLD.SEM", "OUT.SEM"}},
      {"an existing .SEM is replaced", {"GAME.SNA", "OLD.SEM"}, {"GAME.SNA", "OLD.SEM"}},
      {"-- lets a name through", {"GAME.SNA", "--", "OUT.SEM"}, {"GAME.SNA", "OLD.SEM", "OUT.SEM"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    test::TempDir dir;
    dir.write("GAME.SNA", test::makeSna(test::sampleState(3)));
    dir.write("OLD.SEM", test::makeSem(test::sampleState(4)));
    const test::RunResult run = test::runProgram("repacker", c.words, {.cwd = dir.path()});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(dir.entries(), c.entries);
  }
}

}  // namespace
}  // namespace zx
