// SPDX-License-Identifier: GPL-3.0-or-later
// caslst --bas: the tape's BASIC programs as zmakebas text, and zmakebas
// building the same program bytes from it.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <iterator>

#include "frame/snapshot_input.h"
#include "listing_fixture.h"
#include "support/run_program.h"
#include "support/snapshot_files.h"
#include "support/temp_dir.h"
#include "tape/reader.h"

namespace zx::caslst {
namespace {

using test::Bytes;
using test::concat;
using test::headerBlock;
using test::tapeBlock;
using zx::test::runProgram;
using zx::test::RunResult;
using zx::test::TempDir;

constexpr const char* kZmakebas = "/usr/bin/zmakebas";

RunResult caslstIn(const TempDir& dir, const std::vector<std::string>& args) {
  return runProgram("caslst", args, {.cwd = dir.path()});
}

// The program part (the header's first PRG bytes) of every program block on the tape.
std::vector<Bytes> programsOf(const Bytes& tapeFile) {
  std::vector<Bytes> programs;
  tape::TapeReader reader = tape::openTape(tapeFile);
  // The program length of the program header just before, if that was one.
  std::size_t length = 0;
  bool programNext = false;
  for (tape::TapeStep step = tape::nextBlock(reader); step.status == tape::StepStatus::block;
       step = tape::nextBlock(reader)) {
    const auto block = step.block;
    if (block[0] == 0 && block.size() == 19) {
      programNext = block[1] == 0;
      length = static_cast<std::size_t>(block[16] | block[17] << 8);
    } else if (programNext) {
      programs.emplace_back(block.begin() + 1, block.begin() + 1 + std::min(length, block.size() - 2));
      programNext = false;
    }
  }
  return programs;
}

// The export split at each program's first '#' line.
std::vector<std::string> textsOf(const std::string& out) {
  std::vector<std::string> texts;
  for (std::size_t at = out.find("# program:"); at != std::string::npos;) {
    const std::size_t next = out.find("\n# program:", at);
    texts.push_back(out.substr(at, next == std::string::npos ? std::string::npos : next + 1 - at));
    at = next == std::string::npos ? next : next + 1;
  }
  return texts;
}

Bytes zmakebasRaw(const TempDir& dir, const std::string& text) {
  dir.write("in.bas", text);
  const RunResult run = runProgram(kZmakebas, {"-r", "-o", dir.file("out.bin"), dir.file("in.bas")});
  return run.exitStatus == 0 ? dir.read("out.bin") : Bytes{};
}

TEST(CaslstBasText, theExampleTapesProgramsComeBackByteForByte) {
  for (const char* name : {"BASIC.TAP", "BASIC.TZX"}) {
    SCOPED_TRACE(name);
    std::ifstream in(std::string(ZX_EXAMPLES_DIR) + "/" + name, std::ios::binary);
    const Bytes tapeFile((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    TempDir dir;
    dir.write(name, tapeFile);
    const RunResult r = caslstIn(dir, {name, "--bas"});
    EXPECT_EQ(r.exitStatus, 0);
    const std::vector<Bytes> programs = programsOf(tapeFile);
    const std::vector<std::string> texts = textsOf(r.out);
    ASSERT_EQ(texts.size(), programs.size());
    ASSERT_FALSE(programs.empty());
    for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(zmakebasRaw(dir, texts[i]), programs[i]) << texts[i];
  }
}

// Line 10 PRINT "PRINT" with the token inside; line 20 GO TO 10.
const Bytes kFirstProgram = {0, 10, 5, 0, 0xF5, '"', 0xF5, '"', 13,
                             0, 20, 10, 0, 0xEC, '1', '0', 14, 0, 0, 10, 0, 0, 13};
// Line 1 CLS, then the variables: a = 1 as a number variable.
const Bytes kSecondProgram = {0, 1, 2, 0, 0xFB, 13, 0x61, 0, 0, 1, 0, 0};

TEST(CaslstBasText, everyProgramOfTheTapeWithItsHeaderLinesAndNothingOfTheOtherBlocks) {
  TempDir dir;
  dir.write("T.TAP", concat({
                         headerBlock(0, "first", 23, 10, 23), tapeBlock(255, kFirstProgram),
                         headerBlock(3, "code", 1, 32768, 32768), tapeBlock(255, {0xC9}),
                         headerBlock(0, "second", 12, 32768, 6), tapeBlock(255, kSecondProgram),
                     }));
  const RunResult r = caslstIn(dir, {"t", "--bas"});
  EXPECT_EQ(r.out,
            "# program: \"first     \"\n"
            "# autostart: line 10\n"
            "# zmakebas options: -n 'first' -a 10\n"
            "# source: tape block 2 of T.TAP\n"
            "10 PRINT \"\\{245}\"\n"
            "20 GO TO 10\n"
            "\n"
            "# program: \"second    \"\n"
            "# autostart: none\n"
            "# zmakebas options: -n 'second'\n"
            "# source: tape block 6 of T.TAP\n"
            "1 CLS\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exitStatus, 0);
}

TEST(CaslstBasText, aBadBlockEndsTheTextWithItsMessageOrWithKALine) {
  TempDir dir;
  Bytes bad = tapeBlock(255, {1, 2});
  bad.back() ^= 1;
  dir.write("T.TAP", concat({bad, headerBlock(0, "p", 6, 32768, 6), tapeBlock(255, {0, 1, 2, 0, 0xFB, 13})}));
  const RunResult stop = caslstIn(dir, {"t", "--bas"});
  EXPECT_EQ(stop.out, "");
  EXPECT_NE(stop.err.find("Checksum of block does not match!"), std::string::npos) << stop.err;
  EXPECT_EQ(stop.exitStatus, 1);
  const RunResult goOn = caslstIn(dir, {"t", "K", "--bas"});
  EXPECT_EQ(goOn.out,
            "# tape block 1 refused: Checksum of block does not match!\n"
            "# program: \"p         \"\n"
            "# autostart: none\n"
            "# zmakebas options: -n 'p'\n"
            "# source: tape block 3 of T.TAP\n"
            "1 CLS\n");
  EXPECT_EQ(goOn.exitStatus, 1);
}

// The program of every example snapshot, PROG to VARS, from the text alone.
TEST(CaslstBasText, theExampleSnapshotsProgramsComeBackByteForByte) {
  for (const char* name : {"DEMO.SNA", "DEMO1.Z80", "DEMO2.Z80", "DEMO3.Z80", "DEMO128.Z80", "DEMOP2.Z80",
                           "DEMOP3.Z80", "DEMOPENT.Z80", "DEMOTC.Z80", "DEMO.SZX", "DEMO16K.SZX", "DEMOP2A.SZX",
                           "DEMOSCRP.SZX", "DEMO.SP", "DEMOVGA.SP", "DEMO.PRG"}) {
    SCOPED_TRACE(name);
    const std::string path = std::string(ZX_EXAMPLES_DIR) + "/" + name;
    const auto snapshot = std::make_unique<Snapshot>();
    SnapshotInput input;
    ASSERT_TRUE(loadSnapshotInput(path, false, *snapshot, input));
    const std::uint16_t prog = ramByte(*snapshot, kSysProg) | ramByte(*snapshot, kSysProg + 1) << 8;
    const std::uint16_t vars = ramByte(*snapshot, kSysVars) | ramByte(*snapshot, kSysVars + 1) << 8;
    const Bytes program(snapshot->ram.begin() + (prog - kRamStart), snapshot->ram.begin() + (vars - kRamStart));
    ASSERT_FALSE(program.empty());
    TempDir dir;
    const RunResult r = runProgram("caslst", {path, "--bas"});
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.out.find("# will not come back"), std::string::npos) << r.out;
    EXPECT_EQ(zmakebasRaw(dir, r.out), program) << r.out;
  }
}

// A .SNA whose program is lines 10 and 20, its variables behind them.
Bytes snapshotWithProgram() {
  zx::test::MachineState state;
  state.sp = 0xFF00;
  zx::test::BasicSetup setup;
  setup.variables = {0x61, 0, 0, 1, 0, 0};  // a = 1
  std::vector<std::uint8_t> print = {0xF5, '"', 0xF5, '"'};
  std::vector<std::uint8_t> goTo = {0xEC};
  zx::test::appendBasicNumber(goTo, 10);
  zx::test::putBasicProgram(state.ram, {{10, print}, {20, goTo}}, setup);
  return zx::test::makeSna(state);
}

TEST(CaslstBasText, aSnapshotsProgramIsNamedAfterItsFileAndStartsNowhere) {
  TempDir dir;
  dir.write("jet.sna", snapshotWithProgram());
  const RunResult r = caslstIn(dir, {"jet.sna", "--bas"});
  EXPECT_EQ(r.out,
            "# program: \"JET\"\n"
            "# autostart: none\n"
            "# zmakebas options: -n 'JET'\n"
            "# source: snapshot JET.SNA\n"
            "10 PRINT \"\\{245}\"\n"
            "20 GO TO 10\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exitStatus, 0);
}

TEST(CaslstBasText, aSnapshotWhosePointersHoldNoProgramAreaSaysSo) {
  TempDir dir;
  Bytes sna = snapshotWithProgram();
  // PROG (23635) at 0: below the RAM. The .SNA's RAM starts at byte 27.
  sna[27 + 23635 - 16384] = 0;
  sna[27 + 23636 - 16384] = 0;
  dir.write("ROM.SNA", sna);
  const RunResult r = caslstIn(dir, {"ROM.SNA", "--bas"});
  EXPECT_EQ(r.out,
            "# program: \"ROM\"\n"
            "# autostart: none\n"
            "# zmakebas options: -n 'ROM'\n"
            "# source: snapshot ROM.SNA\n"
            "# will not come back: PROG 0 and VARS 23778 hold no program area\n");
  EXPECT_EQ(r.exitStatus, 0);
}

TEST(CaslstBasText, aSnapshotThatCannotBeReadEndsWithItsReason) {
  TempDir dir;
  Bytes sna = snapshotWithProgram();
  sna.resize(1000);
  dir.write("CUT.SNA", sna);
  const RunResult r = caslstIn(dir, {"CUT.SNA", "--bas"});
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err.rfind("caslst: CUT.SNA: ", 0), 0u) << r.err;
  EXPECT_NE(r.err.find("Disk read error!"), std::string::npos) << r.err;
  EXPECT_EQ(r.exitStatus, 1);
}

}  // namespace
}  // namespace zx::caslst
