// SPDX-License-Identifier: GPL-3.0-or-later
// The built reelmake, and its tapes read back by the built caslst.
#include <gtest/gtest.h>

#include <fstream>

#include <filesystem>
#include <sstream>

#include "support/temp_dir.h"
#include "support/run_program.h"

namespace zx::reelmake {
namespace {

using Bytes = std::vector<std::uint8_t>;
using zx::test::TempDir;
using zx::test::runProgram;
using zx::test::RunOptions;

RunOptions in(const TempDir& dir) {
  RunOptions options;
  options.cwd = dir.path();
  return options;
}

Bytes counting(std::size_t n) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return b;
}

TEST(ReelmakeProgram, writesHeaderAndDataWithDefaultExtension) {
  TempDir dir;
  dir.write("src.bin", Bytes{65});
  auto r = runProgram("reelmake", {"src.bin", "out", "name", "$8000"}, in(dir));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.exitStatus, 0);
  Bytes tape = dir.read("out.TAP");
  ASSERT_EQ(tape.size(), 21u + 5u);
  EXPECT_EQ(tape[16] | tape[17] << 8, 32768);
  EXPECT_EQ(tape.back(), 190);
}

TEST(ReelmakeProgram, startValuesKeepTheirLowSixteenBits) {
  TempDir dir;
  dir.write("src", Bytes{1});
  const std::pair<const char*, unsigned> cases[] = {{"-1", 65535}, {"70000", 4464}, {" 1 0 ", 10}};
  for (auto [start, value] : cases) {
    auto r = runProgram("reelmake", {"src", "OUT.TAP", "n", start}, in(dir));
    ASSERT_EQ(r.exitStatus, 0) << start;
    Bytes tape = dir.read("OUT.TAP");
    EXPECT_EQ(unsigned(tape[16] | tape[17] << 8), value) << start;
  }
}

TEST(ReelmakeProgram, cutOptionShortensTheProgram) {
  TempDir dir;
  dir.write("src", counting(50));
  auto r = runProgram("reelmake", {"src", "A.TAP", "n", "10", "/P:20"}, in(dir));
  ASSERT_EQ(r.exitStatus, 0);
  Bytes tape = dir.read("A.TAP");
  EXPECT_EQ(tape.size(), 21u + 24u);
  EXPECT_EQ(tape[3], 0);                     // program
  EXPECT_EQ(tape[18] | tape[19] << 8, 20);  // param2
  r = runProgram("reelmake", {"src", "B.TAP", "n", "10", "/P:100"}, in(dir));
  ASSERT_EQ(r.exitStatus, 0);
  EXPECT_EQ(dir.read("B.TAP").size(), 21u + 54u);
}

TEST(ReelmakeProgram, existingDestinationIsReplaced) {
  TempDir dir;
  dir.write("src", Bytes{1, 2});
  dir.write("OUT.TAP", Bytes(1000, 9));
  auto r = runProgram("reelmake", {"src", "OUT.TAP", "n", "0"}, in(dir));
  ASSERT_EQ(r.exitStatus, 0);
  EXPECT_EQ(dir.read("OUT.TAP").size(), 21u + 6u);
  EXPECT_EQ(dir.entries().size(), 2u);
}

struct FailureCase {
  std::vector<std::string> args;
  std::string message;
  long fileSizeLimit = 0;  // a write that stops part way
};

TEST(ReelmakeProgram, everyFailureLeavesNoFileAndTheOldDestination) {
  TempDir dir;
  dir.write("src", counting(100));
  dir.write("big", Bytes(65535));
  dir.write("limit", Bytes(65534));
  const Bytes old(10, 42);
  std::filesystem::create_directory(dir.path() + "/DIR.TAP");
  const FailureCase cases[] = {
      {{"src", "OLD.TAP", "n"}, "Illegal parameter(s)!"},
      {{"src", "OLD.TAP", "n", "0", "/P:x"}, "Illegal number at /P-statement!"},
      {{"missing", "OLD.TAP", "n", "0"}, "Error during reading the source file!"},
      {{"big", "OLD.TAP", "n", "0"}, "The source file is too large!"},
      {{"limit", "OLD.TAP", "n", "0"}, "The source file is too large!"},
      {{"src", "OLD.TAP", "n", "abc"}, "Illegal start adress!"},
      {{"src", "DIR.TAP", "n", "0"}, "Error during writing the destination file!"},
      {{"src", "nodir/OLD.TAP", "n", "0"}, "Error during writing the destination file!"},
      {{"limit", "OLD.TAP", "n", "0", "/P:10000"}, "Error during writing the destination file!", 4096},
  };
  for (const FailureCase& c : cases) {
    dir.write("OLD.TAP", old);
    RunOptions options = in(dir);
    options.fileSizeLimit = c.fileSizeLimit;
    auto r = runProgram("reelmake", c.args, options);
    EXPECT_NE(r.err.find("The following error occurred:\n   " + c.message + "\n"), std::string::npos)
        << c.message << "\n" << r.err;
    EXPECT_NE(r.err.find("Syntax: REELMAKE <source file>"), std::string::npos);
    EXPECT_EQ(r.exitStatus, 1) << c.message;
    EXPECT_EQ(dir.read("OLD.TAP"), old) << c.message;
    EXPECT_EQ(dir.entries().size(), 5u) << c.message;  // src, big, limit, DIR.TAP, OLD.TAP
    EXPECT_TRUE(std::filesystem::is_empty(dir.path() + "/DIR.TAP"));
  }
}

TEST(ReelmakeProgram, limitSourceCutBelowTheLimitIsAccepted) {
  TempDir dir;
  dir.write("limit", Bytes(65534));
  auto r = runProgram("reelmake", {"limit", "OUT.TAP", "n", "0", "/P:65533"}, in(dir));
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(dir.read("OUT.TAP").size(), 21u + 65537u);
}

// The dump's hex columns read back into bytes.
Bytes dumpedBytes(const std::string& listing) {
  Bytes bytes;
  std::istringstream lines(listing);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.size() < 59 || line[6] != ':' || line[7] != ' ') continue;
    for (std::size_t slot = 0; slot < 16; ++slot) {
      std::size_t at = 8 + slot * 3 + (slot >= 8 ? 1 : 0);
      if (line[at] == ' ') break;
      bytes.push_back(static_cast<std::uint8_t>(std::stoi(line.substr(at, 2), nullptr, 16)));
    }
  }
  return bytes;
}

TEST(ReelmakeRoundTrip, caslstListsWhatReelmakeWrote) {
  TempDir dir;
  for (std::size_t size : {0u, 1u, 6912u, 65533u}) {
    for (bool program : {false, true}) {
      SCOPED_TRACE(std::to_string(size) + (program ? " program" : " bytes"));
      const Bytes data = counting(size);
      dir.write("SRC", data);
      std::vector<std::string> args = {"SRC", "T.TAP", "roundtrip", "16384"};
      if (program) args.push_back("/P");
      auto made = runProgram("reelmake", args, in(dir));
      ASSERT_EQ(made.exitStatus, 0) << made.err;

      char header[96];
      std::snprintf(header, sizeof header, "%s \"roundtrip \"  Len=%6zu  %s%6u  %s%6zu  ",
                    program ? "PROGR" : "BYTES", size, program ? "LINE=" : "Adr= ", 16384u,
                    program ? "PRG=" : "DMY=", program ? size : 32768u);
      auto listed = runProgram("caslst", {"t.tap", "C"}, in(dir));
      ASSERT_EQ(listed.out.find(std::string("\nFILE: T.TAP\n") + header), 0u) << listed.out.substr(0, 200);
      if (size > 49152) {
        // Beyond what a 48K Spectrum can have saved: the lister refuses the block.
        EXPECT_NE(listed.err.find("   A block > 48K found!\n"), std::string::npos);
        EXPECT_EQ(listed.exitStatus, 1);
        continue;
      }
      char blk[16];
      std::snprintf(blk, sizeof blk, "Blk=%5zu\n", size);
      EXPECT_NE(listed.out.find(std::string(header) + blk), std::string::npos);
      EXPECT_EQ(listed.exitStatus, 0) << listed.err;
      // A program's block is dumped once its header is held back.
      auto dumped = runProgram("caslst", {"t.tap", program ? "HC" : "C"}, in(dir));
      EXPECT_EQ(dumpedBytes(dumped.out), data);
    }
  }
}

TEST(TapeExamples, committedTapesAreWhatTheGeneratorMakes) {
  TempDir dir;
  auto r = runProgram("make_tape_examples", {dir.path()});
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  ASSERT_EQ(dir.entries().size(), 5u);
  for (const std::string& name : dir.entries()) {
    std::ifstream in(std::string(ZX_EXAMPLES_DIR) + "/" + name, std::ios::binary);
    Bytes committed((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(dir.read(name), committed) << name;
  }
}

}  // namespace
}  // namespace zx::reelmake
