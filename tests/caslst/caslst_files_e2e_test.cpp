// SPDX-License-Identifier: GPL-3.0-or-later
// The tape CASLST opens: the name as typed first, FIFOs and process
// substitution read to their end, extensions of the name's own last part;
// the tapes, disks and snapshots inside a .zip, or the one named behind the
// archive's name and a ':'.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "listing_fixture.h"
#include "support/run_program.h"
#include "support/special_files.h"
#include "support/temp_dir.h"
#include "support/zip_files.h"

namespace zx::caslst {
namespace {

using test::Bytes;
using test::concat;
using test::headerBlock;
using test::tapeBlock;
using zx::test::runProgram;
using zx::test::TempDir;
using zx::test::ZipEntry;

// Two tapes told apart by their one header's name.
const Bytes kTapeA = concat({headerBlock(3, "alpha", 1, 32768, 32768), tapeBlock(255, {1})});
const Bytes kTapeB = concat({headerBlock(3, "beta", 1, 32768, 32768), tapeBlock(255, {2})});

std::string listing(const std::string& file, const std::string& blockName) {
  std::string name = blockName + std::string(10 - blockName.size(), ' ');
  return "\nFILE: " + file + "\nBYTES \"" + name + "\"  Len=     1  Adr=  32768  DMY= 32768  Blk=    1\n";
}

zx::test::RunResult caslstIn(const TempDir& dir, const std::vector<std::string>& args) {
  return runProgram("caslst", args, {.cwd = dir.path()});
}

TEST(CaslstFiles, theNameAsTypedWinsOverOneEqualOnceCleaned) {
  TempDir dir;
  dir.write("my game.tap", kTapeA);
  dir.write("mygame.tap", kTapeB);
  EXPECT_EQ(caslstIn(dir, {"my game.tap"}).out, listing("MYGAME.TAP", "alpha"));
  // No "my game.TAP": the one equal in upper case, blanks and all, comes first.
  EXPECT_EQ(caslstIn(dir, {"my game"}).out, listing("MYGAME.TAP", "alpha"));
  EXPECT_EQ(caslstIn(dir, {"mygame.tap"}).out, listing("MYGAME.TAP", "beta"));
  EXPECT_EQ(caslstIn(dir, {"My Game"}).out, listing("MYGAME.TAP", "alpha"));
  EXPECT_EQ(caslstIn(dir, {"MYGAME"}).out, listing("MYGAME.TAP", "beta"));
}

TEST(CaslstFiles, theExtensionIsThatOfTheNamesLastPart) {
  TempDir dir;
  dir.write("tapes.old/hello.tap", kTapeA);
  dir.write("game.v2.tap", kTapeB);
  dir.write(".hidden.tap", kTapeA);
  EXPECT_EQ(caslstIn(dir, {"tapes.old/hello"}).out, listing("TAPES.OLD/HELLO.TAP", "alpha"));
  EXPECT_EQ(caslstIn(dir, {"game.v2.tap"}).out, listing("GAME.V2.TAP", "beta"));
  EXPECT_EQ(caslstIn(dir, {".hidden"}).out, listing(".HIDDEN.TAP", "alpha"));
}

// A tape image is at most 64 MB: a larger file is refused from its size, a
// device that tells none (/dev/zero) once it has given more.
TEST(CaslstFiles, aTapeAbove64MbIsRefusedWithItsReason) {
  TempDir dir;
  dir.write("huge.tap", kTapeA);
  std::filesystem::resize_file(dir.file("huge.tap"), (std::uintmax_t{64} << 20) + 1);  // sparse
  struct Case {
    std::string typed;
  } cases[] = {{"huge"}, {"/dev/zero"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    zx::test::RunResult run = caslstIn(dir, {c.typed});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("   Disk read error!\n"), std::string::npos) << run.err;
    const std::string shown = c.typed == "huge" ? "huge.TAP" : c.typed;
    EXPECT_TRUE(run.err.starts_with("caslst: " + shown + ": larger than any tape image (64 MB)\n")) << run.err;
  }
}

TEST(CaslstFiles, aTapeOfExactly64MbIsRead) {
  TempDir dir;
  dir.write("full.tap", kTapeA);
  std::filesystem::resize_file(dir.file("full.tap"), std::uintmax_t{64} << 20);
  zx::test::RunResult run = caslstIn(dir, {"full"});
  EXPECT_TRUE(run.out.starts_with(listing("FULL.TAP", "alpha"))) << run.out;
  EXPECT_EQ(run.err.find("larger than"), std::string::npos);
}

TEST(CaslstFiles, aFolderNamedAsTheTapeLeavesTheTzxFound) {
  TempDir dir;
  std::filesystem::create_directory(dir.file("game.tap"));
  dir.write("game.tzx", kTapeB);
  EXPECT_EQ(caslstIn(dir, {"game"}).out, listing("GAME.TZX", "beta"));
}

TEST(CaslstFiles, aFifoWithAWriterIsReadToItsEnd) {
  TempDir dir;
  Bytes longTape;  // more than a pipe holds at once
  for (int i = 0; i < 2000; ++i) longTape.insert(longTape.end(), kTapeA.begin(), kTapeA.end());
  zx::test::FifoWriter writer(dir.file("live.tap"), longTape);
  zx::test::RunResult run = caslstIn(dir, {"live"});
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  // Each header line stays open until its data block's length ends it.
  const std::string line = listing("", "alpha").substr(7);  // "\nBYTES ... Blk=    1\n"
  std::string expected = "\nFILE: LIVE.TAP";
  for (int i = 0; i < 2000; ++i) expected += line.substr(0, line.size() - 1);
  expected += "\n";
  EXPECT_EQ(run.out.size(), expected.size());
  EXPECT_TRUE(run.out == expected);
}

TEST(CaslstFiles, aProcessSubstitutionIsListedUnderItsOwnName) {
  TempDir dir;
  dir.write("t.tap", kTapeB);
  zx::test::RunResult run = runProgram("/bin/bash", {"-c", "exec " + zx::test::binPath("caslst") + " <(cat t.tap)"},
                                   {.cwd = dir.path()});
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  // bash names the pipe /dev/fd/<n>.
  ASSERT_TRUE(run.out.starts_with("\nFILE: /DEV/FD/")) << run.out;
  EXPECT_EQ(run.out.substr(run.out.find('\n', 1)), listing("", "beta").substr(7));
}

TEST(CaslstFiles, aDirectoryIsADiskReadErrorAndAClosedOutputCannotBeCreated) {
  TempDir dir;
  std::filesystem::create_directories(dir.file("folder.tap"));
  zx::test::RunResult run = caslstIn(dir, {"folder", "E"});
  EXPECT_EQ(run.out, "*** Disk read error!\n");
  EXPECT_NE(run.exitStatus, 0);
  dir.write("t.tap", kTapeA);
  // Standard output closed, and standard error too: the start's /dev/null on
  // them must not pass for a listing output.
  for (const char* closing : {">&-", ">&- 2>&-"}) {
    SCOPED_TRACE(closing);
    run = runProgram("/bin/sh", {"-c", "exec " + zx::test::binPath("caslst") + " t " + closing}, {.cwd = dir.path()});
    EXPECT_NE(run.exitStatus, 0);
    if (std::string(closing) == ">&-") {
      EXPECT_NE(run.err.find("   Cannot create output file!\n"), std::string::npos);
    }
  }
}

// A text file, a folder, a deflated tape in it and a stored one.
Bytes gamesZip() {
  const std::vector<ZipEntry> entries = {
      {"README.TXT", {'h', 'i'}, false},
      {"tapes/", {}, false},
      {"tapes/Alpha.tap", kTapeA, true},
      {"BETA.TAP", kTapeB, false},
  };
  return zx::test::buildZip(entries);
}

Bytes exampleFile(const std::string& name) {
  std::ifstream in(std::string(ZX_EXAMPLES_DIR) + "/" + name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// A tape, a snapshot and a disk inside one archive list as each file alone
// does, under ARCHIVE.ZIP:MEMBER, in the archive's order.
TEST(CaslstFiles, everyKindInsideIsListedAsTheFileAloneIs) {
  const std::vector<std::string> names = {"DISK.TRD", "BASIC.TAP", "DEMO2.Z80"};
  TempDir dir;
  std::vector<ZipEntry> entries;
  std::string expected;
  for (const std::string& name : names) {
    dir.write(name, exampleFile(name));
    entries.push_back({name, exampleFile(name), true});
    std::string alone = caslstIn(dir, {name, "P", "V"}).out;
    alone.replace(alone.find("FILE: "), 6, "FILE: ALL.ZIP:");
    expected += alone;
  }
  dir.write("all.zip", zx::test::buildZip(entries));
  const zx::test::RunResult run = caslstIn(dir, {"all.zip", "P", "V"});
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.out, expected);
}

TEST(CaslstFiles, everyTapeInsideIsListedInTheArchivesOrder) {
  TempDir dir;
  dir.write("games.zip", gamesZip());
  const zx::test::RunResult run = caslstIn(dir, {"games.zip"});
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.out, listing("GAMES.ZIP:tapes/Alpha.tap", "alpha") + listing("GAMES.ZIP:BETA.TAP", "beta"));
}

TEST(CaslstFiles, theMemberNamedBehindTheColonIsListedAlone) {
  TempDir dir;
  dir.write("games.zip", gamesZip());
  dir.write("odd:name.tap", kTapeB);  // a colon in a plain file's name
  const struct {
    const char* typed;
    std::string out;
  } cases[] = {
      {"games.zip:BETA.TAP", listing("GAMES.ZIP:BETA.TAP", "beta")},
      {"GAMES.ZIP:tapes/alpha.tap", listing("GAMES.ZIP:tapes/Alpha.tap", "alpha")},
      {"odd:name.tap", listing("ODD:NAME.TAP", "beta")},
  };
  for (const auto& c : cases) {
    const zx::test::RunResult run = caslstIn(dir, {c.typed});
    EXPECT_EQ(run.exitStatus, 0) << c.typed << run.err;
    EXPECT_EQ(run.out, c.out) << c.typed;
  }
}

TEST(CaslstFiles, aRefusedArchiveOrMemberIsADiskReadErrorWithItsReason) {
  TempDir dir;
  const Bytes games = gamesZip();
  dir.write("games.zip", games);
  dir.write("cut.zip", Bytes(games.begin(), games.begin() + games.size() / 2));
  // A megabyte of zeros beside a sound tape, its size forged to 1000 bytes.
  const std::vector<ZipEntry> entries = {{"BOMB.TAP", Bytes(1 << 20, 0), true}, {"BETA.TAP", kTapeB, true}};
  Bytes bomb = zx::test::buildZip(entries);
  zx::test::forgeFirstSize(bomb, 1000);
  dir.write("bomb.zip", bomb);
  // One byte above the most a member may state, honestly.
  const std::vector<ZipEntry> huge = {{"HUGE.TAP", Bytes((64 << 20) + 1, 0), true}};
  dir.write("huge.zip", zx::test::buildZip(huge));
  const struct {
    const char* typed;
    std::string out;
    const char* reason;
  } cases[] = {
      {"games.zip:NONE.TAP", "", "caslst: games.zip: the archive holds no file of that name\n"},
      {"cut.zip", "", "caslst: cut.zip: the archive is cut short: its directory is missing\n"},
      {"bomb.zip", listing("BOMB.ZIP:BETA.TAP", "beta"),
       "caslst: bomb.zip:BOMB.TAP: the member unpacks to more than the 1000 bytes its entry states\n"},
      {"huge.zip", "", "caslst: huge.zip:HUGE.TAP: the member holds 67108865 bytes, more than the 67108864 read here\n"},
  };
  for (const auto& c : cases) {
    const zx::test::RunResult run = caslstIn(dir, {c.typed});
    EXPECT_EQ(run.exitStatus, 1) << c.typed;
    EXPECT_EQ(run.out, c.out) << c.typed;
    EXPECT_NE(run.err.find("Disk read error!"), std::string::npos) << run.err;
    // The cause comes first, the box behind it.
    EXPECT_TRUE(run.err.starts_with(c.reason)) << run.err;
  }
}

}  // namespace
}  // namespace zx::caslst

namespace zx::caslst {
namespace {

// A header that ends one tape of an archive announces nothing on the next:
// the next tape's first block is checked whole.
TEST(CaslstFiles, aHeaderAtTheEndOfOneTapeAnnouncesNothingOnTheNext) {
  Bytes spare = tapeBlock(255, {1, 2, 3});  // flag, 1 2 3, checksum
  spare.push_back(0x55);                    // a byte the length word counts too
  spare[0] = static_cast<std::uint8_t>(spare.size() - 2);
  const std::vector<ZipEntry> entries = {{"A.TAP", headerBlock(3, "alpha", 3, 32768, 32768), true},
                                         {"B.TAP", spare, true}};
  TempDir dir;
  dir.write("two.zip", zx::test::buildZip(entries));
  const zx::test::RunResult run = runProgram("caslst", {"two.zip", "E"}, {.cwd = dir.path()});
  EXPECT_EQ(run.out, "\nFILE: TWO.ZIP:A.TAP\nBYTES \"alpha     \"  Len=     3  Adr=  32768  DMY= 32768  \n"
                     "\nFILE: TWO.ZIP:B.TAP\n*** Checksum of block does not match!\n");
  EXPECT_EQ(run.exitStatus, 1);
}

}  // namespace
}  // namespace zx::caslst
