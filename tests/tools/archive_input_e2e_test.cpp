// SPDX-License-Identifier: GPL-3.0-or-later
// BASVIEW, PICVIEW and REPACKER reading their snapshot out of a .zip: the
// first member of their formats or the one named, nothing unpacked past the
// format's bound, the target made from the member's name beside the archive.
#include <gtest/gtest.h>

#include "support/run_program.h"
#include "support/snapshot_files.h"
#include "support/temp_dir.h"
#include "support/zip_files.h"

namespace zx {
namespace {

using Bytes = std::vector<std::uint8_t>;

// README.TXT first, so that the first member of a snapshot format is a later one.
void prepare(const test::TempDir& dir) {
  const Bytes sna = test::makeSna(test::sampleState(1));
  const Bytes other = test::makeSna(test::sampleState(2));
  const Bytes scr = test::makeScr(test::sampleState(3));
  const std::vector<test::ZipEntry> members = {
      {"README.TXT", {'h', 'i'}}, {"games/", {}}, {"games/NESTED.SNA", sna}, {"OTHER.SNA", other},
      {"SCREEN.SCR", scr}};
  const Bytes games = test::buildZip(members);
  dir.write("GAMES.ZIP", games);
  dir.write("CUT.ZIP", Bytes(games.begin(), games.begin() + static_cast<std::ptrdiff_t>(games.size() / 2)));
  const std::vector<test::ZipEntry> one = {{"BOMB.SNA", sna}};
  Bytes bomb = test::buildZip(one);
  test::forgeFirstSize(bomb, 1000);
  dir.write("BOMB.ZIP", bomb);
  // Above the largest .SNA (a 128K one) plus one: refused before it is unpacked.
  const std::vector<test::ZipEntry> large = {{"LARGE.SNA", Bytes(200000, 0)}};
  dir.write("LARGE.ZIP", test::buildZip(large));
}

TEST(ArchiveInput, eachSnapshotToolTakesTheFirstMemberOfItsFormatsOrTheOneNamed) {
  struct Case {
    const char* label;
    const char* tool;
    std::vector<std::string> args;
    std::string made;  // the file the run writes beside the archive
  } cases[] = {
      {"the first snapshot, from a folder", "repacker", {"GAMES.ZIP"}, "NESTED.SEM"},
      {"the member named", "repacker", {"GAMES.ZIP:OTHER.SNA"}, "OTHER.SEM"},
      {"named case-blind, a target typed", "repacker", {"games.zip:other.sna", "OUT"}, "OUT.SEM"},
      {"picview", "picview", {"GAMES.ZIP", "--png", "P.PNG"}, "P.PNG"},
      {"picview's .SCR", "picview", {"GAMES.ZIP:SCREEN.SCR", "--png", "S.PNG"}, "S.PNG"},
      {"basview", "basview", {"GAMES.ZIP:games/NESTED.SNA", "--png", "B.PNG"}, "B.PNG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    test::TempDir dir;
    prepare(dir);
    const test::RunResult run = test::runProgram(c.tool, c.args, {.cwd = dir.path()});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_TRUE(dir.exists(c.made));
    EXPECT_EQ(dir.entries().size(), 5u);
  }
}

TEST(ArchiveInput, aBombACutArchiveAndAMemberAboveTheBoundAreRefusedWithTheirReason) {
  struct Case {
    std::vector<std::string> args;
    std::string reason;  // the line behind the tool's name
  } cases[] = {
      {{"BOMB.ZIP"}, "BOMB.ZIP: BOMB.SNA: the member unpacks to more than the 1000 bytes its entry states"},
      {{"CUT.ZIP"}, "CUT.ZIP: the archive is cut short: its directory is missing"},
      {{"LARGE.ZIP"}, "LARGE.ZIP: LARGE.SNA: the member holds 200000 bytes, more than the 147488 read here"},
      {{"GAMES.ZIP:NONE.SNA"}, "GAMES.ZIP:NONE.SNA: the archive holds no file of that name"},
      {{"GAMES.ZIP:README.TXT"}, "GAMES.ZIP:README.TXT: no format has the extension of README.TXT"},
  };
  for (const char* tool : {"repacker", "picview", "basview"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(tool) + " " + c.args[0]);
      test::TempDir dir;
      prepare(dir);
      std::vector<std::string> args = c.args;
      if (std::string_view(tool) != "repacker") args.insert(args.end(), {"--png", "X.PNG"});
      const test::RunResult run = test::runProgram(tool, args, {.cwd = dir.path()});
      EXPECT_NE(run.exitStatus, 0);
      EXPECT_TRUE(run.err.starts_with(std::string(tool) + ": " + c.reason + "\n")) << run.err;
      EXPECT_EQ(dir.entries().size(), 4u);
    }
  }
}

}  // namespace
}  // namespace zx
