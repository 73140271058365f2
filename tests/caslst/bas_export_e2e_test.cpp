// caslst --bas: the tape's BASIC programs as zmakebas text, and zmakebas
// building the same program bytes from it.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "listing_fixture.h"
#include "support/run_program.h"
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
  std::optional<std::size_t> length;
  for (tape::TapeStep step = tape::nextBlock(reader); step.status == tape::StepStatus::block;
       step = tape::nextBlock(reader)) {
    const auto block = step.block;
    if (block[0] == 0 && block.size() == 19) {
      length.reset();
      if (block[1] == 0) length = block[16] | block[17] << 8;
    } else if (length) {
      programs.emplace_back(block.begin() + 1, block.begin() + 1 + std::min(*length, block.size() - 2));
      length.reset();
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

}  // namespace
}  // namespace zx::caslst
