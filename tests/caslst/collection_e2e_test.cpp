// SPDX-License-Identifier: GPL-3.0-or-later
// CASLST over several inputs in one call: each listed in turn, a failing one
// costs its reason line and the exit status, not the others.
#include <gtest/gtest.h>

#include "listing_fixture.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace zx::caslst {
namespace {

using test::concat;
using test::headerBlock;
using test::tapeBlock;
using zx::test::TempDir;

const test::Bytes kTapeA = concat({headerBlock(3, "alpha", 1, 32768, 32768), tapeBlock(255, {1})});
const test::Bytes kTapeB = concat({headerBlock(3, "beta", 1, 32768, 32768), tapeBlock(255, {2})});

std::string listing(const std::string& file, const std::string& blockName) {
  std::string name = blockName + std::string(10 - blockName.size(), ' ');
  return "\nFILE: " + file + "\nBYTES \"" + name + "\"  Len=     1  Adr=  32768  DMY= 32768  Blk=    1\n";
}

std::string kDumpOf(int byte) {
  return "     0: 0" + std::to_string(byte) + std::string(49, ' ') + ".\n\n";
}

zx::test::RunResult caslstIn(const TempDir& dir, const std::vector<std::string>& args) {
  return zx::test::runProgram("caslst", args, {.cwd = dir.path()});
}

TEST(CaslstCollection, eachInputIsListedInTurnAndTheLettersComeFromTheOtherWords) {
  TempDir dir;
  dir.write("A.TAP", kTapeA);
  dir.write("B.TAP", kTapeB);
  // "C.TAP" names no file: its letters count, and C dumps the code.
  const zx::test::RunResult run = caslstIn(dir, {"A.TAP", "b.tap", "C.TAP"});
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.out, listing("A.TAP", "alpha") + kDumpOf(1) + listing("B.TAP", "beta") + kDumpOf(2));
}

TEST(CaslstCollection, aBrokenInputAmongSeveralCostsItsReasonLineAndTheExitStatus) {
  TempDir dir;
  dir.write("A.TAP", kTapeA);
  dir.write("B.TAP", kTapeB);
  test::Bytes cut = kTapeB;
  cut.resize(cut.size() - 1);
  dir.write("CUT.TAP", cut);
  const zx::test::RunResult run = caslstIn(dir, {"A.TAP", "CUT.TAP", "--", "NONE.TAP", "B.TAP"});
  EXPECT_NE(run.exitStatus, 0);
  EXPECT_EQ(run.out, listing("A.TAP", "alpha") + "\nFILE: CUT.TAP\nBYTES \"beta      \"  Len=     1  Adr=  32768  "
                                                 "DMY= 32768  \n" + listing("B.TAP", "beta"));
  EXPECT_EQ(run.err,
            "caslst: CUT.TAP: the file ends 1 byte short of the block at offset 21\n"
            "caslst: NONE.TAP: No such file or directory\n");
}

}  // namespace
}  // namespace zx::caslst
