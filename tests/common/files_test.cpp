// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "common/fatal.h"
#include "support/temp_dir.h"

namespace zx {
namespace {

TEST(CaseBlindNames, findTheEntryEqualAfterCleaning) {
  test::TempDir dir;
  dir.write("Games/my game.tap", "x");
  EXPECT_EQ(resolveExistingPath(dir.path() + "/GAMES/MYGAME.TAP"), dir.path() + "/Games/my game.tap");
  EXPECT_EQ(resolveExistingPath(dir.path() + "/games/nothing.tap"), dir.path() + "/Games/nothing.tap");
}

TEST(CaseBlindNames, blanksTypedInANameAreKept) {
  test::TempDir dir;
  dir.write("out2.tap", "other");
  dir.write("a b.bin", "x");
  // Only the entry's blanks may be dropped: "out 2.tap" is a new file.
  EXPECT_EQ(resolveExistingPath(dir.path() + "/out 2.tap"), dir.path() + "/out 2.tap");
  EXPECT_EQ(resolveExistingPath(dir.path() + "/A B.BIN"), dir.path() + "/a b.bin");
  EXPECT_EQ(resolveExistingPath(dir.path() + "/AB.BIN"), dir.path() + "/a b.bin");
  EXPECT_EQ(resolveExistingPath(dir.path() + "/o u t2.tap"), dir.path() + "/o u t2.tap");
}

TEST(CaseBlindNames, anExactNameWinsOverACaseBlindMatch) {
  test::TempDir dir;
  dir.write("jet.z80", "lower");
  dir.write("JET.Z80", "upper");
  EXPECT_EQ(resolveExistingPath(dir.path() + "/JET.Z80"), dir.path() + "/JET.Z80");
  EXPECT_EQ(resolveExistingPath(dir.path() + "/jet.z80"), dir.path() + "/jet.z80");
}

TEST(CaseBlindNames, aTargetIsWrittenExactlyAsSpeltAndNeverMatched) {
  test::TempDir dir;
  dir.write("old.sem", "old");
  ASSERT_TRUE(writeFileAtomic(dir.path() + "/OLD.SEM", reinterpret_cast<const std::uint8_t*>("new"), 3));
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"OLD.SEM", "old.sem"}));
  EXPECT_EQ(dir.read("old.sem"), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
}

TEST(CaseBlindNames, aTypedNameThatExistsWinsOverItsCleanedForm) {
  test::TempDir dir;
  dir.write("my game.tap", "blank");
  dir.write("mygame.tap", "none");
  EXPECT_EQ(findInputFile(dir.file("my game.tap"), dir.file("MYGAME.TAP")), dir.file("my game.tap"));
  // Not there as typed: the entry equal in upper case, blanks and all, before one equal once cleaned.
  EXPECT_EQ(findInputFile(dir.file("My Game.tap"), dir.file("MYGAME.TAP")), dir.file("my game.tap"));
  EXPECT_EQ(findInputFile(dir.file("MyGame.tap"), dir.file("MYGAME.TAP")), dir.file("mygame.tap"));
  dir.write("only here.tap", "x");
  EXPECT_EQ(findInputFile(dir.file("ONLYHERE.TAP"), dir.file("ONLYHERE.TAP")), dir.file("only here.tap"));
}

TEST(AtomicFile, aFailedWriteLeavesTheOldTargetAndNoTemporaryFile) {
  test::TempDir dir;
  dir.write("keep.tap", "old contents");
  {
    AtomicFile file;
    ASSERT_TRUE(file.create(dir.file("keep.tap")));
    ASSERT_TRUE(file.write(reinterpret_cast<const std::uint8_t*>("partial"), 7));
    // Dropped without commit, as after a failed write.
  }
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"keep.tap"});
  EXPECT_EQ(dir.read("keep.tap").size(), 12u);
  EXPECT_FALSE(writeFileAtomic(dir.file("missing/dir/x.tap"), nullptr, 0));
}

TEST(AtomicFile, aReplacedFileKeepsItsMode) {
  test::TempDir dir;
  dir.write("script", "#!");
  ::chmod(dir.file("script").c_str(), 0750);
  ASSERT_TRUE(writeFileAtomic(dir.file("script"), reinterpret_cast<const std::uint8_t*>("ok"), 2));
  struct stat info {};
  ASSERT_EQ(::stat(dir.file("script").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0750u);
}

TEST(AtomicFile, aWriteProtectedTargetIsLeftAsItWas) {
  test::TempDir dir;
  dir.write("keep.tap", "old bytes");
  ::chmod(dir.file("keep.tap").c_str(), 0444);
  EXPECT_FALSE(writeFileAtomic(dir.file("keep.tap"), reinterpret_cast<const std::uint8_t*>("new"), 3));
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"keep.tap"});
  std::vector<std::uint8_t> kept = dir.read("keep.tap");
  EXPECT_EQ(std::string(kept.begin(), kept.end()), "old bytes");
}

// Where the file system has no unnamed files, the short temporary name is
// what a signal must not leave behind.
class NamedTempFile : public ::testing::Test {
 protected:
  void SetUp() override { useNamedTempFilesForTesting(true); }
  void TearDown() override { useNamedTempFilesForTesting(false); }
};

TEST_F(NamedTempFile, aLongTargetNameIsWrittenAndNothingElseIsLeft) {
  test::TempDir dir;
  const std::string name = std::string(251, 'n') + ".tap";
  dir.write(name, "old");
  ASSERT_TRUE(writeFileAtomic(dir.file(name), reinterpret_cast<const std::uint8_t*>("new"), 3));
  EXPECT_EQ(dir.entries(), std::vector<std::string>{name});
  EXPECT_EQ(dir.read(name), (std::vector<std::uint8_t>{'n', 'e', 'w'}));
}

TEST_F(NamedTempFile, anEndingSignalRemovesItBeforeTheProgramEnds) {
  const struct {
    int signal;
    int status;  // exit code, or 128 + signal
  } cases[] = {{SIGINT, kFaultBreak}, {SIGTERM, 128 + SIGTERM}, {SIGHUP, 128 + SIGHUP}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.signal);
    test::TempDir dir;
    dir.write("t.tap", "old");
    pid_t pid = fork();
    if (pid == 0) {
      int null = ::open("/dev/null", O_WRONLY);
      dup2(null, STDERR_FILENO);  // the break's report
      installFatalErrorReport();
      AtomicFile file;
      if (!file.create(dir.file("t.tap")) || !file.write(reinterpret_cast<const std::uint8_t*>("x"), 1)) _exit(3);
      if (dir.entries().size() != 2) _exit(4);  // the temporary file is there to be removed
      kill(getpid(), c.signal);
      _exit(5);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), c.status);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"t.tap"});
    EXPECT_EQ(dir.read("t.tap"), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
  }
}

TEST(ReadFilePrefix, tellsCountLengthAndWhetherBytesWereLeft) {
  test::TempDir dir;
  dir.write("ten", std::string(10, 'a'));
  std::uint8_t buffer[16];
  FileRead whole = readFilePrefix(dir.file("ten"), buffer, sizeof buffer);
  EXPECT_TRUE(whole.status.ok);
  EXPECT_EQ(whole.count, 10u);
  EXPECT_EQ(whole.length, 10u);
  EXPECT_TRUE(whole.atEnd);
  FileRead part = readFilePrefix(dir.file("ten"), buffer, 4);
  EXPECT_EQ(part.count, 4u);
  EXPECT_FALSE(part.atEnd);
  FileRead exact = readFilePrefix(dir.file("ten"), buffer, 10);
  EXPECT_TRUE(exact.atEnd);
  EXPECT_FALSE(readFilePrefix(dir.file("none"), buffer, 4).status.ok);
  EXPECT_FALSE(readFilePrefix(dir.path(), buffer, 4).status.ok);
}

}  // namespace
}  // namespace zx
