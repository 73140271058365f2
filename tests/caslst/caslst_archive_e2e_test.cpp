// CASLST over a .zip: every tape inside listed in the archive's order as a
// tape of its own, or the one named behind the archive's name and a ':'.
#include <gtest/gtest.h>

#include "listing_fixture.h"
#include "support/run_program.h"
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

constexpr std::size_t kLocalUnpackedSize = 22;    // local header: the unpacked size
constexpr std::size_t kCentralUnpackedSize = 24;  // directory entry: the unpacked size
constexpr std::size_t kEndDirectoryOffset = 16;   // end record: where the directory begins
constexpr std::size_t kEndRecordSize = 22;

const Bytes kTapeA = concat({headerBlock(3, "alpha", 1, 32768, 32768), tapeBlock(255, {1})});
const Bytes kTapeB = concat({headerBlock(3, "beta", 1, 32768, 32768), tapeBlock(255, {2})});

std::string listing(const std::string& file, const std::string& blockName) {
  std::string name = blockName + std::string(10 - blockName.size(), ' ');
  return "\nFILE: " + file + "\nBYTES \"" + name + "\"  Len=     1  Adr=  32768  DMY= 32768  Blk=    1\n";
}

zx::test::RunResult caslstIn(const TempDir& dir, const std::vector<std::string>& args) {
  return runProgram("caslst", args, {.cwd = dir.path()});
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

TEST(CaslstArchive, everyTapeInsideIsListedInTheArchivesOrder) {
  TempDir dir;
  dir.write("games.zip", gamesZip());
  const zx::test::RunResult run = caslstIn(dir, {"games.zip"});
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.out, listing("GAMES.ZIP:tapes/Alpha.tap", "alpha") + listing("GAMES.ZIP:BETA.TAP", "beta"));
}

TEST(CaslstArchive, theMemberNamedBehindTheColonIsListedAlone) {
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

TEST(CaslstArchive, aRefusedArchiveOrMemberIsADiskReadErrorWithItsReason) {
  TempDir dir;
  const Bytes games = gamesZip();
  dir.write("games.zip", games);
  dir.write("cut.zip", Bytes(games.begin(), games.begin() + games.size() / 2));
  // A megabyte of zeros beside a sound tape, its size forged to 1000 bytes.
  const std::vector<ZipEntry> entries = {{"BOMB.TAP", Bytes(1 << 20, 0), true}, {"BETA.TAP", kTapeB, true}};
  Bytes bomb = zx::test::buildZip(entries);
  const std::size_t central = bomb[bomb.size() - kEndRecordSize + kEndDirectoryOffset] |
                              bomb[bomb.size() - kEndRecordSize + kEndDirectoryOffset + 1] << 8 |
                              bomb[bomb.size() - kEndRecordSize + kEndDirectoryOffset + 2] << 16;
  for (std::size_t at : {kLocalUnpackedSize, central + kCentralUnpackedSize}) {
    bomb[at] = 1000 & 0xFF;
    bomb[at + 1] = 1000 >> 8;
    bomb[at + 2] = bomb[at + 3] = 0;
  }
  dir.write("bomb.zip", bomb);
  const struct {
    const char* typed;
    std::string out;
    const char* reason;
  } cases[] = {
      {"games.zip:NONE.TAP", "", "caslst: games.zip: the archive holds no file of that name\n"},
      {"cut.zip", "", "caslst: cut.zip: the archive is cut short: its directory is missing\n"},
      {"bomb.zip", listing("BOMB.ZIP:BETA.TAP", "beta"),
       "caslst: bomb.zip:BOMB.TAP: the member unpacks to more than the 1000 bytes its entry states\n"},
  };
  for (const auto& c : cases) {
    const zx::test::RunResult run = caslstIn(dir, {c.typed});
    EXPECT_EQ(run.exitStatus, 1) << c.typed;
    EXPECT_EQ(run.out, c.out) << c.typed;
    EXPECT_NE(run.err.find("Disk read error!"), std::string::npos) << run.err;
    EXPECT_TRUE(run.err.ends_with(c.reason)) << run.err;
  }
}

}  // namespace
}  // namespace zx::caslst
