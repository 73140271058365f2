// SPDX-License-Identifier: GPL-3.0-or-later
// REELMAKE's source and destination as a Unix user meets them: names used as
// typed, FIFOs, links, long names, two writers at once.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "reelmake/tape_image.h"
#include "support/run_program.h"
#include "support/special_files.h"
#include "support/temp_dir.h"

namespace zx::reelmake {
namespace {

using Bytes = std::vector<std::uint8_t>;
using zx::test::runProgram;
using zx::test::TempDir;

// The tape of a BYTES block "n" at 0 holding data.
Bytes tapeOf(const Bytes& data) { return buildTapeImage("n", 0, data, kBytesType); }

test::RunResult reelmakeIn(const TempDir& dir, const std::string& source, const std::string& destination) {
  return runProgram("reelmake", {source, destination, "n", "0"}, {.cwd = dir.path()});
}

TEST(ReelmakeFiles, theDestinationIsUsedAsTypedAndAnotherCaseIsLeftAlone) {
  TempDir dir;
  dir.write("src", Bytes{1, 2, 3});
  dir.write("out.tap", "keep");
  ASSERT_EQ(reelmakeIn(dir, "src", "OUT.TAP").exitStatus, 0);
  EXPECT_EQ(dir.read("OUT.TAP"), tapeOf({1, 2, 3}));
  EXPECT_EQ(dir.read("out.tap"), (Bytes{'k', 'e', 'e', 'p'}));
  // A folder's full stop is no extension; the name's own is.
  std::filesystem::create_directories(dir.file("tapes.new"));
  ASSERT_EQ(reelmakeIn(dir, "src", "tapes.new/game").exitStatus, 0);
  EXPECT_EQ(dir.read("tapes.new/game.TAP"), tapeOf({1, 2, 3}));
  ASSERT_EQ(reelmakeIn(dir, "src", "game.v2.blk").exitStatus, 0);
  EXPECT_EQ(dir.read("game.v2.blk"), tapeOf({1, 2, 3}));
}

// A destination longer than any path is refused whole, never cut to another
// name (in deep folders the cut named a file one folder too high).
TEST(ReelmakeFiles, aDestinationLongerThanAnyPathIsRefusedNotCut) {
  TempDir dir;
  dir.write("src", Bytes{1, 2, 3});
  std::string destination;
  while (destination.size() < 4100) destination += "d/";
  destination += "x.tap";
  const test::RunResult run = reelmakeIn(dir, "src", destination);
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_TRUE(run.err.starts_with("reelmake: " + destination + ": File name too long\n")) << run.err.substr(0, 200);
}

TEST(ReelmakeFiles, aFifoSourceIsReadToItsEndAndADirectoryIsRefused) {
  TempDir dir;
  Bytes data(40000);  // more than a pipe holds at once
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 13);
  {
    test::FifoWriter writer(dir.file("src"), data);
    ASSERT_EQ(reelmakeIn(dir, "src", "out.tap").exitStatus, 0);
  }
  EXPECT_EQ(dir.read("out.tap"), tapeOf(data));
  {
    test::FifoWriter writer(dir.file("big"), Bytes(70000, 1));
    test::RunResult run = reelmakeIn(dir, "big", "big.tap");
    EXPECT_NE(run.err.find("   The source file is too large!\n"), std::string::npos);
  }
  std::filesystem::create_directories(dir.file("folder"));
  test::RunResult run = reelmakeIn(dir, "folder", "f.tap");
  EXPECT_NE(run.err.find("   Error during reading the source file!\n"), std::string::npos);
  EXPECT_FALSE(dir.exists("f.tap"));
}

TEST(ReelmakeFiles, aLinkIsWrittenThroughAndAFifoInPlace) {
  TempDir dir;
  dir.write("src", Bytes{7});
  dir.write("tapes/real.tap", "old");
  std::filesystem::create_symlink("tapes/real.tap", dir.file("link.tap"));
  ASSERT_EQ(reelmakeIn(dir, "src", "link.tap").exitStatus, 0);
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link.tap")));
  EXPECT_EQ(dir.read("tapes/real.tap"), tapeOf({7}));
  {
    test::FifoReader reader(dir.file("pipe.tap"));
    ASSERT_EQ(reelmakeIn(dir, "src", "pipe.tap").exitStatus, 0);
    EXPECT_EQ(reader.take(), tapeOf({7}));
  }
  struct stat info {};
  ASSERT_EQ(::lstat(dir.file("pipe.tap").c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

TEST(ReelmakeFiles, aDestinationNameOf255BytesCanBeWritten) {
  TempDir dir;
  dir.write("src", Bytes{9});
  const std::string name = std::string(251, 't') + ".tap";
  test::RunResult run = reelmakeIn(dir, "src", name);
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(dir.read(name), tapeOf({9}));
  EXPECT_EQ(dir.entries().size(), 2u);
}

TEST(ReelmakeFiles, twoWritersOfOneDestinationEachLeaveACompleteTape) {
  TempDir dir;
  dir.write("a", Bytes(3000, 0xAA));
  dir.write("b", Bytes(5000, 0xBB));
  const Bytes tapeA = tapeOf(Bytes(3000, 0xAA)), tapeB = tapeOf(Bytes(5000, 0xBB));
  for (int pair = 0; pair < 50; ++pair) {
    SCOPED_TRACE(pair);
    if (pair % 2 == 1) std::filesystem::remove(dir.file("same.tap"));
    std::vector<int> statuses = test::runTogether(
        {{"reelmake", "a", "same.tap", "n", "0"}, {"reelmake", "b", "same.tap", "n", "0"}}, dir.path());
    EXPECT_EQ(statuses, (std::vector<int>{0, 0}));
    Bytes result = dir.read("same.tap");
    EXPECT_TRUE(result == tapeA || result == tapeB);
    ASSERT_EQ(dir.entries(), (std::vector<std::string>{"a", "b", "same.tap"}));
  }
}

}  // namespace
}  // namespace zx::reelmake
