// SPDX-License-Identifier: GPL-3.0-or-later
#include "frame/input_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/filename.h"
#include "support/temp_dir.h"

namespace zx {
namespace {

constexpr std::string_view kTapeExtensions[] = {".TAP", ".TZX"};

// Folder names end in a slash; every other name is a file of one byte.
void make(const test::TempDir& dir, std::initializer_list<const char*> names) {
  for (std::string_view name : names) {
    if (name.ends_with('/')) std::filesystem::create_directories(dir.file(std::string(name)));
    else dir.write(std::string(name), "x");
  }
}

TEST(FindInput, triesTheDefaultExtensionsInTheTypedCaseThenUpperThenCaseBlindThenTheBareName) {
  struct Case {
    const char* label;
    std::initializer_list<const char*> files;
    const char* typed;
    const char* path;        // as found, in the folder
    const char* reasonName;  // as typed, with the extension that was tried
    std::size_t extension;
  } cases[] = {
      {"own case first", {"tape1.tap", "tape1.TAP"}, "tape1", "tape1.tap", "tape1.TAP", 0},
      {"upper case typed", {"tape1.tap", "TAPE1.TAP"}, "TAPE1", "TAPE1.TAP", "TAPE1.TAP", 0},
      {"case-blind", {"Tape1.Tap"}, "tape1", "Tape1.Tap", "tape1.TAP", 0},
      {"blanks dropped", {"my tape.tap"}, "MYTAPE", "my tape.tap", "MYTAPE.TAP", 0},
      {".TAP case-blind before .TZX", {"Both.tap", "both.tzx"}, "both", "Both.tap", "both.TAP", 0},
      {".TZX when no .TAP", {"only.tzx"}, "only", "only.tzx", "only.TZX", 1},
      {"a folder is no tape", {"dirtz.tap/", "dirtz.tzx"}, "dirtz", "dirtz.tzx", "dirtz.TZX", 1},
      {"the bare name last", {"bare"}, "bare", "bare", "bare", kNoExtensionAdded},
      {"an extension before the bare name", {"bare2", "bare2.tap"}, "bare2", "bare2.tap", "bare2.TAP", 0},
      {"none: the first extension", {}, "missing", "missing.TAP", "missing.TAP", kNoExtensionAdded},
      {"a typed extension is kept", {"game.tap", "GAME.BLK"}, "game.blk", "GAME.BLK", "game.blk", kNoExtensionAdded},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    test::TempDir dir;
    make(dir, c.files);
    const InputFile found = findInput(dir.file(c.typed), kTapeExtensions);
    EXPECT_EQ(found.path, dir.file(c.path));
    EXPECT_EQ(found.reasonName, dir.file(c.reasonName));
    EXPECT_EQ(found.extension, c.extension);
  }
}

TEST(FindInput, withoutDefaultExtensionsTheNameIsTakenAsTypedElseCaseBlind) {
  test::TempDir dir;
  make(dir, {"GAME.Z80", "game.z80", "Other.Sna"});
  EXPECT_EQ(findInput(dir.file("game.z80")).path, dir.file("game.z80"));
  EXPECT_EQ(findInput(dir.file("GAME.Z80")).path, dir.file("GAME.Z80"));
  EXPECT_EQ(findInput(dir.file("OTHER.SNA")).path, dir.file("Other.Sna"));
  EXPECT_EQ(findInput(dir.file("OTHER.SNA")).reasonName, dir.file("OTHER.SNA"));
}

TEST(FindInput, aNameLongerThanAnyPathIsReadAsTypedAndRefusedWhole) {
  const std::string typed(kPathCapacity + 1, 'a');
  const InputFile found = findInput(typed, kTapeExtensions);
  EXPECT_EQ(found.path, typed);
  EXPECT_EQ(found.reasonName, typed);
  FileBytes bytes;
  EXPECT_EQ(readInput(found, bytes, 100, "too long").reason, "File name too long");
}

TEST(ReadInput, aFileBeyondTheBoundFailsWithTheBoundsReasonAndLeavesNoBytes) {
  test::TempDir dir;
  dir.write("eleven", std::string(11, 'a'));
  dir.write("ten", std::string(10, 'a'));
  FileBytes bytes;
  const Status longer = readInput(findInput(dir.file("eleven")), bytes, 10, "larger than ten");
  EXPECT_FALSE(longer.ok);
  EXPECT_EQ(longer.reason, "larger than ten");
  EXPECT_TRUE(bytes.empty());
  EXPECT_TRUE(readInput(findInput(dir.file("ten")), bytes, 10, "larger than ten"));
  EXPECT_EQ(bytes.size(), 10u);
  EXPECT_EQ(readInput(findInput(dir.file("none")), bytes, 10, "").reason, "No such file or directory");
  EXPECT_EQ(readInput(findInput(dir.path()), bytes, 10, "").reason, "Is a directory");
}

}  // namespace
}  // namespace zx
