// SPDX-License-Identifier: GPL-3.0-or-later
// The tools in a shell: "-" for standard input and output, targets that are
// no regular file, a file-size limit set by ulimit, and the files a call must
// not overwrite.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/snapshot_files.h"
#include "support/special_files.h"
#include "support/temp_dir.h"

namespace zx {
namespace {

using test::RunOptions;
using test::RunResult;
using test::TempDir;
using Bytes = std::vector<std::uint8_t>;

const std::string kExamples = ZX_EXAMPLES_DIR;

// The command line runs in dir under /bin/sh; TOOL stands for the built program.
RunResult shell(const TempDir& dir, std::string command) {
  for (const char* tool : {"caslst", "repacker", "reelmake", "picview", "basview"}) {
    const std::string word = std::string("@") + tool;
    for (std::size_t at = command.find(word); at != std::string::npos; at = command.find(word))
      command.replace(at, word.size(), test::binPath(tool));
  }
  RunOptions options;
  options.cwd = dir.path();
  options.unset = {"DISPLAY", "WAYLAND_DISPLAY"};
  return test::runProgram("/bin/sh", {"-c", command}, options);
}

void prepare(const TempDir& dir) {
  dir.write("GAME.SNA", test::makeSna(test::sampleState()));
  for (const char* tape : {"BASIC.TAP", "BASIC.TZX"})
    std::filesystem::copy_file(kExamples + "/" + tape, dir.file(tape));
  dir.write("CODE.BIN", Bytes{1, 2, 3});
}

// Each pair gives the same bytes on standard output: once through "-", once
// through named files (read back by cat).
TEST(StandardStreams, dashReadsStandardInputAndWritesStandardOutput) {
  const struct {
    const char* name;
    const char* throughDash;
    const char* throughFiles;
  } cases[] = {
      // A tape is told by its signature; the FILE: line names "-".
      {"caslstTzx", "@caslst - PV < BASIC.TZX", "@caslst BASIC.TZX PV | sed 's/^FILE: BASIC.TZX$/FILE: -/'"},
      {"caslstTap", "cat BASIC.TAP | @caslst - PV", "@caslst BASIC.TAP PV | sed 's/^FILE: BASIC.TAP$/FILE: -/'"},
      {"repacker", "cat GAME.SNA | @repacker - --format=sna - 2>/dev/null",
       "@repacker GAME.SNA out.sem >/dev/null 2>&1 && cat out.sem"},
      {"repackerFormatCaseBlind", "@repacker - --format SNA - < GAME.SNA 2>/dev/null",
       "@repacker GAME.SNA out.sem >/dev/null 2>&1 && cat out.sem"},
      {"reelmake", "@reelmake - - code 32768 < CODE.BIN", "@reelmake CODE.BIN out code 32768 && cat out.TAP"},
      {"picview", "@picview - --format=sna --png - < GAME.SNA", "@picview GAME.SNA --png out.png && cat out.png"},
      {"basview", "@basview - --format=sna --png - < GAME.SNA", "@basview GAME.SNA --png out.png && cat out.png"},
      // A device that names standard output is written in place, with no extension added.
      {"repackerDevStdout", "@repacker GAME.SNA /dev/stdout 2>/dev/null | cat",
       "@repacker GAME.SNA out.sem >/dev/null 2>&1 && cat out.sem"},
      {"picviewDevStdout", "@picview GAME.SNA --png /dev/stdout | cat", "@picview GAME.SNA --png out.png && cat out.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dashDir;
    TempDir fileDir;
    prepare(dashDir);
    prepare(fileDir);
    const RunResult dash = shell(dashDir, c.throughDash);
    const RunResult files = shell(fileDir, c.throughFiles);
    EXPECT_EQ(dash.exitStatus, 0) << dash.err;
    ASSERT_EQ(files.exitStatus, 0) << files.err;
    EXPECT_FALSE(files.out.empty());
    EXPECT_EQ(dash.out, files.out);
    // Nothing named "-" or /dev/stdout.SEM was made.
    EXPECT_EQ(dashDir.entries(), (std::vector<std::string>{"BASIC.TAP", "BASIC.TZX", "CODE.BIN", "GAME.SNA"}));
  }
}

TEST(StandardStreams, aFifoAndDevNullAreWrittenAsTheyAreNamed) {
  TempDir dir;
  prepare(dir);
  ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0644), 0);
  {
    test::FifoReader reader(dir.file("pipe"));
    const RunResult run = shell(dir, "@repacker GAME.SNA pipe");
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.err, "Konvertiere \"JPP\"-Format zu \"SPECEMU\"-Format:\nDatei pipe geschrieben.\n");
    EXPECT_EQ(reader.take().size(), 49192u);
  }
  const char* toDevNull[] = {"@repacker GAME.SNA /dev/null", "@reelmake CODE.BIN /dev/null n 0",
                             "@picview GAME.SNA --png /dev/null", "@basview GAME.SNA --png /dev/null"};
  for (const char* command : toDevNull) {
    SCOPED_TRACE(command);
    const RunResult run = shell(dir, command);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
  }
  struct stat info {};
  ASSERT_EQ(::stat("/dev/null", &info), 0);
  EXPECT_TRUE(S_ISCHR(info.st_mode));
  EXPECT_FALSE(std::filesystem::exists("/dev/null.SEM"));
  EXPECT_FALSE(std::filesystem::exists("/dev/null.TAP"));
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"BASIC.TAP", "BASIC.TZX", "CODE.BIN", "GAME.SNA", "pipe"}));
}

TEST(StandardStreams, aSymlinkLoopAsTargetIsRefusedAndLeftAsItIs) {
  const char* commands[] = {"@repacker GAME.SNA a.sem", "@reelmake CODE.BIN a.sem n 0",
                            "@picview GAME.SNA --png a.sem", "@basview GAME.SNA --png a.sem"};
  for (const char* command : commands) {
    SCOPED_TRACE(command);
    TempDir dir;
    prepare(dir);
    std::filesystem::create_symlink("b.sem", dir.file("a.sem"));
    std::filesystem::create_symlink("a.sem", dir.file("b.sem"));
    const RunResult run = shell(dir, command);
    EXPECT_NE(run.exitStatus, 0);
    const std::string tool = std::string(command).substr(1, std::string(command).find(' ') - 1);
    EXPECT_TRUE(run.err.starts_with(tool + ": a.sem: Too many levels of symbolic links\n")) << run.err;
    EXPECT_EQ(std::filesystem::read_symlink(dir.file("a.sem")), "b.sem");
    EXPECT_EQ(std::filesystem::read_symlink(dir.file("b.sem")), "a.sem");
  }
}

// ulimit -f 0: no file may grow at all.
TEST(StandardStreams, aWriteOverTheFileSizeLimitIsReportedAndLeavesNoFile) {
  const struct {
    const char* command;
    const char* firstLine;
  } cases[] = {
      {"ulimit -f 0; exec @repacker GAME.SNA big.sem", "repacker: big.sem: File too large"},
      {"ulimit -f 0; exec @picview GAME.SNA --png big.png", "picview: big.png: File too large"},
      {"ulimit -f 0; exec @basview GAME.SNA --png big.png", "basview: big.png: File too large"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    TempDir dir;
    prepare(dir);
    const RunResult run = shell(dir, c.command);
    EXPECT_EQ(run.exitStatus, 1);  // not ended by SIGXFSZ
    EXPECT_TRUE(run.err.starts_with(std::string(c.firstLine) + "\n")) << run.err;
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"BASIC.TAP", "BASIC.TZX", "CODE.BIN", "GAME.SNA"}));
  }
}

// What the user did not name as a target stays as it was: the source itself
// (also through a link or another spelling of its path) and, for REPACKER, a
// second snapshot (repacker *.Z80).
TEST(Refusals, noSourceAndNoOtherSnapshotIsOverwritten) {
  const struct {
    const char* command;
    const char* firstLine;
  } cases[] = {
      {"@repacker GAME.SNA GAME.SNA", "repacker: GAME.SNA: the target is the source file itself; nothing written"},
      {"@repacker GAME.SNA ./LINK.SNA",
       "repacker: ./LINK.SNA: the target is the source file itself; nothing written"},
      // Found case-blind as the source was.
      {"@repacker game.sna game.sna", "repacker: game.sna: the target is the source file itself; nothing written"},
      // A screen is no source, so it is a target, and kept.
      {"@repacker GAME.SNA OTHER.SCR",
       "repacker: OTHER.SCR: an existing snapshot that is not a .SEM; nothing written"},
      {"@reelmake CODE.BIN CODE.BIN n 0",
       "reelmake: CODE.BIN: the destination is the source file itself; nothing written"},
      {"@reelmake CODE.BIN $PWD/CODE.BIN n 0",
       "reelmake: DIR/CODE.BIN: the destination is the source file itself; nothing written"},
      {"@picview GAME.SNA --png LINK.SNA",
       "picview: LINK.SNA: the image would replace the input file; name another file"},
      {"@basview GAME.SNA --png GAME.SNA",
       "basview: GAME.SNA: the image would replace the input file; name another file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    TempDir dir;
    prepare(dir);
    std::filesystem::create_symlink("GAME.SNA", dir.file("LINK.SNA"));
    const Bytes z80(30, 7);  // only its name and its bytes matter
    dir.write("OTHER.Z80", z80);
    dir.write("other.z80", z80);
    dir.write("OTHER.SCR", z80);
    const Bytes game = dir.read("GAME.SNA");
    const RunResult run = shell(dir, c.command);
    EXPECT_EQ(run.exitStatus, 1);
    std::string first(c.firstLine);
    if (std::size_t at = first.find("DIR/"); at != std::string::npos) first.replace(at, 3, dir.path());
    EXPECT_TRUE(run.err.starts_with(first + "\n")) << run.err;
    EXPECT_EQ(dir.read("GAME.SNA"), game);
    EXPECT_EQ(dir.read("CODE.BIN"), (Bytes{1, 2, 3}));
    EXPECT_EQ(dir.read("OTHER.Z80"), z80);
    EXPECT_EQ(dir.read("other.z80"), z80);
    EXPECT_EQ(dir.read("OTHER.SCR"), z80);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"BASIC.TAP", "BASIC.TZX", "CODE.BIN", "GAME.SNA", "LINK.SNA",
                                                       "OTHER.SCR", "OTHER.Z80", "other.z80"}));
  }
}

// An existing .SEM, or a file of no snapshot format, is a target as before.
TEST(Refusals, anExistingSemIsStillReplaced) {
  TempDir dir;
  prepare(dir);
  dir.write("OLD.SEM", Bytes{1});
  const RunResult run = shell(dir, "@repacker GAME.SNA OLD.SEM");
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(dir.read("OLD.SEM").size(), 49192u);
}

}  // namespace
}  // namespace zx
