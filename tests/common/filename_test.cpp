// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/filename.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace zx {
namespace {

// Runs a check with the current directory moved into dir.
class InDirectory {
 public:
  explicit InDirectory(const std::string& dir) : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~InDirectory() { std::filesystem::current_path(old_); }

 private:
  std::filesystem::path old_;
};

struct SplitCase {
  const char* name;
  const char* dir;
  const char* base;
  const char* ext;
};

TEST(SplitFileName, cutsAtTheLastSeparatorAndTheLastFullStopOfTheLastComponent) {
  const SplitCase cases[] = {
      {"C:\\SPEC\\GAME.Z80", "C:\\SPEC\\", "GAME", ".Z80"},
      {"GAME.V2.Z80", "", "GAME.V2", ".Z80"},
      {"FILE.Z80X", "", "FILE", ".Z80X"},
      {"VERYLONGNAME.SNA", "", "VERYLONGNAME", ".SNA"},
      {"README", "", "README", ""},
      {"TAPES.OLD/HELLO", "TAPES.OLD/", "HELLO", ""},
      {".HIDDEN", "", ".HIDDEN", ""},
      {"..HIDDEN", "", "..HIDDEN", ""},
      {"DIR/.PROFILE.TAP", "DIR/", ".PROFILE", ".TAP"},
      {"GAME.", "", "GAME", "."},
      {"/HOME/USER/GAMES/JET.Z80", "/HOME/USER/GAMES/", "JET", ".Z80"},
      {"A:B/C\\D.E", "A:B/C\\", "D", ".E"},
  };
  for (const auto& c : cases) {
    FileNameParts parts = splitFileName(c.name);
    EXPECT_EQ(parts.dir, c.dir) << c.name;
    EXPECT_EQ(parts.base, c.base) << c.name;
    EXPECT_EQ(parts.ext, c.ext) << c.name;
  }
}

TEST(NormalizeFileName, keepsDeviceNamesAndExpandsEverythingElse) {
  test::TempDir dir;
  InDirectory here(dir.path());
  const std::string cwd = upperCaseCopy(std::filesystem::current_path().string());
  EXPECT_EQ(normalizeFileName("prn"), "PRN");
  EXPECT_EQ(normalizeFileName("COM1"), "COM1");
  EXPECT_EQ(normalizeFileName("lpt9"), "LPT9");
  EXPECT_EQ(normalizeFileName("COM0"), cwd + "/COM0");
  EXPECT_EQ(normalizeFileName("COM"), cwd + "/COM");
  EXPECT_EQ(normalizeFileName("LPT"), cwd + "/LPT");
  EXPECT_EQ(normalizeFileName("a/./b/../game"), cwd + "/A/GAME");
  EXPECT_EQ(normalizeFileName("/x/../y"), "/Y");
}

TEST(AddDefaultExtension, looksForAFullStopInTheExpandedPath) {
  test::TempDir dir;
  std::filesystem::create_directories(dir.file("with.dot/sub"));
  {
    InDirectory here(dir.path());
    Text out = "out";
    addDefaultExtension(out, ".TAP");
    EXPECT_EQ(out, "out.TAP");
    Text bin = "OUT.BIN";
    addDefaultExtension(bin, ".TAP");
    EXPECT_EQ(bin, "OUT.BIN");
    Text device = "PRN";
    addDefaultExtension(device, ".TAP");
    EXPECT_EQ(device, "PRN.TAP");
    Text cut = "GAME";
    addDefaultExtension(cut, ".TAPE");
    EXPECT_EQ(cut, "GAME.TAP");
    // The full stops of ".." are resolved away before the test.
    Text parent = "../GAME";
    addDefaultExtension(parent, ".Z80");
    EXPECT_EQ(parent, "../GAME.Z80");
  }
  // Only the last component's full stops count.
  InDirectory inDotted(dir.file("with.dot/sub"));
  const struct {
    const char* given;
    const char* result;
  } cases[] = {
      {"GAME", "GAME.TAP"},
      {"tapes.old/hello", "tapes.old/hello.TAP"},
      {".hidden", ".hidden.TAP"},
      {"two.full.stops", "two.full.stops"},
      {"/x.y/z", "/x.y/z.TAP"},
      // Where ".." takes the name's own parts away, the current folder's names count.
      {"..", ".."},
      {"x/../..", "x/../.."},
      {"sub/..", "sub/...TAP"},
      {"a/../b", "a/../b.TAP"},
  };
  for (const auto& c : cases) {
    Text name = c.given;
    addDefaultExtension(name, ".TAP");
    EXPECT_EQ(name, c.result) << c.given;
  }
}

TEST(AddDefaultExtension, reachesPathsFarLongerThanEightyCharacters) {
  Text name = "/" + std::string(200, 'd') + "/file";
  addDefaultExtension(name, ".SEM");
  EXPECT_EQ(name, "/" + std::string(200, 'd') + "/file.SEM");
}

TEST(AddDefaultExtension, aRelativeNameNearThePathLimitKeepsItsOwnExtension) {
  test::TempDir dir;
  InDirectory here(dir.path());
  Text name = std::string(kPathCapacity - 8, 'd') + "/out.sem";  // longer than the limit once expanded
  addDefaultExtension(name, ".SEM");
  EXPECT_EQ(name, std::string(kPathCapacity - 8, 'd') + "/out.sem");
}

}  // namespace
}  // namespace zx
