// SPDX-License-Identifier: GPL-3.0-or-later
// REPACKER's files as a Unix user meets them: closed descriptors, two names
// for one spelling, signals part way, long names, links, FIFOs, owners.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "support/run_program.h"
#include "support/snapshot_files.h"
#include "support/special_files.h"
#include "support/temp_dir.h"

namespace zx {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kSemSize = 49192;
constexpr std::size_t kSemRam = 6;
constexpr std::string_view kWritten = "Konvertiere \"JPP\"-Format zu \"SPECEMU\"-Format:\nDatei ";

// A .SNA source and the RAM its .SEM must hold.
struct Source {
  Bytes file;
  test::Ram48 ram;
};

Source snaSource(std::uint32_t seed) {
  test::MachineState state = test::sampleState(seed);
  return {test::makeSna(state), test::snaRam(state)};
}

// A complete .SEM: signature, then the source's RAM.
bool isSemOf(const Bytes& sem, const test::Ram48& ram) {
  const Bytes signature = {5, 'S', 'P', 'E', 'C', '1'};
  return sem.size() == kSemSize && std::equal(signature.begin(), signature.end(), sem.begin()) &&
         std::equal(ram.begin(), ram.end(), sem.begin() + kSemRam);
}

// Reads a file by a path relative to dir, which may be too long to name whole.
Bytes readBelow(const test::TempDir& dir, const std::string& relative) {
  int dirFd = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
  int fd = ::openat(dirFd, relative.c_str(), O_RDONLY);
  ::close(dirFd);
  Bytes bytes;
  if (fd < 0) return bytes;
  std::uint8_t buffer[65536];
  ssize_t n;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
  ::close(fd);
  return bytes;
}

test::RunResult runShell(const std::string& script, const std::string& cwd) {
  return test::runProgram("/bin/sh", {"-c", script}, {.cwd = cwd});
}

std::string repacker() { return test::binPath("repacker"); }

TEST(RepackerFiles, closedStandardDescriptorsNeverReceiveTheTarget) {
  const Source source = snaSource(3);
  const char* closings[] = {"2>&-", "1>&- 2>&-", "0<&- 1>&- 2>&-", "0<&-"};
  for (const char* closing : closings) {
    SCOPED_TRACE(closing);
    test::TempDir dir;
    dir.write("demo.sna", source.file);
    test::RunResult run = runShell("exec " + repacker() + " demo.sna out.sem " + closing, dir.path());
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_TRUE(isSemOf(dir.read("out.sem"), source.ram));
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"demo.sna", "out.sem"}));
  }
}

TEST(RepackerFiles, theSourceSpeltAsTypedWinsOverOneOfAnotherCase) {
  test::TempDir dir;
  const Source lower = snaSource(11), upper = snaSource(12);
  dir.write("demo.sna", lower.file);
  dir.write("DEMO.SNA", upper.file);
  test::RunResult run = test::runProgram("repacker", {"demo.sna", "a"}, {.cwd = dir.path()});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_TRUE(isSemOf(dir.read("a.SEM"), lower.ram));
  ASSERT_EQ(test::runProgram("repacker", {"DEMO.SNA", "b"}, {.cwd = dir.path()}).exitStatus, 0);
  EXPECT_TRUE(isSemOf(dir.read("b.SEM"), upper.ram));
  // Only a name that no file has is matched case-blind.
  ASSERT_EQ(test::runProgram("repacker", {"Demo.Sna", "c"}, {.cwd = dir.path()}).exitStatus, 0);
  EXPECT_EQ(dir.read("c.SEM").size(), kSemSize);
}

struct TargetCase {
  const char* source;     // as on disk
  const char* typed;      // the command line's words after the source
  const char* expected;   // the file written, as the message names it
};

TEST(RepackerFiles, theDefaultTargetIsTheWholeNameFoundOnDiskWithItsExtensionMadeSem) {
  const TargetCase cases[] = {
      {"hello.z80", "", "hello.SEM"},
      {"abcdefg\xC3\xA4.z80", "", "abcdefg\xC3\xA4.SEM"},  // ä stays whole
      {"longname1.z80", "", "longname1.SEM"},
      {"Timing_Tests-48k_v1.0.z80", "", "Timing_Tests-48k_v1.0.SEM"},
      {"snaps.old/jet.z80", "", "snaps.old/jet.SEM"},
      {"HELLO.z80", "", "HELLO.SEM"},  // typed as hello.z80 below: the name on disk counts
      {"hello.z80", "out", "out.SEM"},
      {"hello.z80", "OUT.bin", "OUT.bin"},
      {"hello.z80", "dir.d/out", "dir.d/out.SEM"},  // a folder's full stop is no extension
  };
  const test::MachineState state = test::sampleState(5);
  for (const TargetCase& c : cases) {
    SCOPED_TRACE(std::string(c.source) + " " + c.typed);
    test::TempDir dir;
    std::filesystem::create_directories(dir.file("dir.d"));
    dir.write(c.source, test::makeZ80V1(state, true));
    std::string typedSource = std::string(c.source) == "HELLO.z80" ? "hello.z80" : c.source;
    std::vector<std::string> args = {typedSource};
    if (*c.typed) args.push_back(c.typed);
    test::RunResult run = test::runProgram("repacker", args, {.cwd = dir.path()});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.err, "Konvertiere \"Z80\"-Format V.1 zu \"SPECEMU\"-Format:\nDatei " +
                           std::string(c.expected) + " geschrieben.\n");
    EXPECT_TRUE(isSemOf(dir.read(c.expected), state.ram));
  }
}

TEST(RepackerFiles, twoSourcesWithTheSameFirstEightLettersWriteTwoTargets) {
  test::TempDir dir;
  const Source first = snaSource(21), second = snaSource(22);
  dir.write("longname1.sna", first.file);
  dir.write("longname2.sna", second.file);
  ASSERT_EQ(test::runProgram("repacker", {"longname1.sna"}, {.cwd = dir.path()}).exitStatus, 0);
  ASSERT_EQ(test::runProgram("repacker", {"longname2.sna"}, {.cwd = dir.path()}).exitStatus, 0);
  EXPECT_TRUE(isSemOf(dir.read("longname1.SEM"), first.ram));
  EXPECT_TRUE(isSemOf(dir.read("longname2.SEM"), second.ram));
}

TEST(RepackerFiles, aTargetIsUsedAsTypedAndAnotherCaseIsLeftAlone) {
  test::TempDir dir;
  const Source source = snaSource(4);
  dir.write("demo.sna", source.file);
  dir.write("out.sem", "keep");
  test::RunResult run = test::runProgram("repacker", {"demo.sna", "OUT.SEM"}, {.cwd = dir.path()});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_TRUE(isSemOf(dir.read("OUT.SEM"), source.ram));
  EXPECT_EQ(dir.read("out.sem"), (Bytes{'k', 'e', 'e', 'p'}));
}

// Runs REPACKER with its console a pipe that is full, so it waits in the
// format line with its target open; then sends the signal and lets it end.
int signalWhileWritingTheFormatLine(const std::string& cwd, const std::vector<std::string>& args, int signal) {
  int console[2];
  if (pipe(console) != 0) return -1;
  fcntl(console[1], F_SETFL, O_NONBLOCK);
  const std::string fill(4096, 'x');
  while (write(console[1], fill.data(), fill.size()) > 0) {
  }
  fcntl(console[1], F_SETFL, 0);
  std::string path = repacker();
  pid_t pid = fork();
  if (pid == 0) {
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(console[1], 2);
    close(console[0]);
    if (chdir(cwd.c_str()) != 0) _exit(126);
    std::vector<char*> argv = {path.data()};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(path.c_str(), argv.data());
    _exit(127);
  }
  close(console[1]);
  // Waiting in the pipe's write shows in the kernel's wait channel.
  std::string wchan;
  for (int i = 0; i < 200 && wchan.find("pipe_write") == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in("/proc/" + std::to_string(pid) + "/wchan");
    std::getline(in, wchan);
  }
  kill(pid, signal);
  char buffer[65536];
  while (read(console[0], buffer, sizeof buffer) > 0) {
  }
  close(console[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(RepackerFiles, aSignalPartWayLeavesNoTemporaryFileAndTheOldTarget) {
  const struct {
    int signal;
    int status;
  } cases[] = {{SIGINT, 255}, {SIGTERM, 128 + SIGTERM}, {SIGHUP, 128 + SIGHUP}, {SIGKILL, 128 + SIGKILL}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.signal);
    test::TempDir dir;
    dir.write("t.sna", snaSource(6).file);
    dir.write("t.SEM", "old");
    EXPECT_EQ(signalWhileWritingTheFormatLine(dir.path(), {"t.sna"}, c.signal), c.status);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"t.SEM", "t.sna"}));
    EXPECT_EQ(dir.read("t.SEM"), (Bytes{'o', 'l', 'd'}));
  }
}

TEST(RepackerFiles, namesAsLongAsTheSystemAllowsCanBeWritten) {
  test::TempDir dir;
  const Source source = snaSource(7);
  dir.write("s.sna", source.file);
  // A name of 255 bytes, and a path a few bytes short of PATH_MAX.
  const std::string longName = std::string(251, 'n') + ".sem";
  std::string deep;
  while (deep.size() < 4000) deep += std::string(200, 'd') + "/";
  std::filesystem::create_directories(dir.file(deep));
  const std::string nearLimit = deep + std::string(4090 - deep.size() - 4, 'f') + ".sem";
  for (const std::string& target : {longName, nearLimit}) {
    SCOPED_TRACE(target.size());
    test::RunResult run = test::runProgram("repacker", {"s.sna", target}, {.cwd = dir.path()});
    EXPECT_EQ(run.exitStatus, 0) << run.err.substr(0, 200);
    Bytes written = readBelow(dir, target);
    EXPECT_EQ(written.size(), kSemSize);
    EXPECT_TRUE(isSemOf(written, source.ram));
  }
}

TEST(RepackerFiles, aSymlinkTargetIsWrittenThroughAndStays) {
  test::TempDir dir;
  const Source source = snaSource(8);
  dir.write("s.sna", source.file);
  dir.write("sub/real.sem", "old bytes");
  std::filesystem::create_symlink("sub/real.sem", dir.file("link.sem"));
  std::filesystem::create_symlink("sub/new.sem", dir.file("dangling.sem"));
  ASSERT_EQ(test::runProgram("repacker", {"s.sna", "link.sem"}, {.cwd = dir.path()}).exitStatus, 0);
  ASSERT_EQ(test::runProgram("repacker", {"s.sna", "dangling.sem"}, {.cwd = dir.path()}).exitStatus, 0);
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link.sem")));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("dangling.sem")));
  EXPECT_TRUE(isSemOf(dir.read("sub/real.sem"), source.ram));
  EXPECT_TRUE(isSemOf(dir.read("sub/new.sem"), source.ram));
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"dangling.sem", "link.sem", "s.sna", "sub"}));

  // The link's file is what the write protection is asked of.
  ::chmod(dir.file("sub/real.sem").c_str(), 0444);
  test::RunResult run = test::runProgram("repacker", {"s.sna", "link.sem"}, {.cwd = dir.path()});
  EXPECT_NE(run.exitStatus, 0);
  EXPECT_NE(run.err.find("Fehler beim Schreiben von link.sem!\n\a\a"), std::string::npos);
}

TEST(RepackerFiles, aFifoTargetIsWrittenInPlaceAndADirectoryIsRefused) {
  test::TempDir dir;
  const Source source = snaSource(9);
  dir.write("s.sna", source.file);
  {
    test::FifoReader reader(dir.file("pipe.sem"));
    ASSERT_EQ(test::runProgram("repacker", {"s.sna", "pipe.sem"}, {.cwd = dir.path()}).exitStatus, 0);
    EXPECT_TRUE(isSemOf(reader.take(), source.ram));
  }
  struct stat info {};
  ASSERT_EQ(::lstat(dir.file("pipe.sem").c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));

  std::filesystem::create_directories(dir.file("folder.sem"));
  test::RunResult run = test::runProgram("repacker", {"s.sna", "folder.sem"}, {.cwd = dir.path()});
  EXPECT_NE(run.exitStatus, 0);
  EXPECT_TRUE(run.err.starts_with("repacker: folder.sem: Is a directory\n\n")) << run.err;
  EXPECT_NE(run.err.find("Fehler beim Schreiben von folder.sem!"), std::string::npos) << run.err;
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("folder.sem")));
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"folder.sem", "pipe.sem", "s.sna"}));
}

TEST(RepackerFiles, aCharacterDeviceTargetIsWrittenInPlace) {
  if (geteuid() != 0) GTEST_SKIP() << "making a device node needs root";
  test::TempDir dir;
  dir.write("s.sna", snaSource(10).file);
  ASSERT_EQ(::mknod(dir.file("null.sem").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
  ASSERT_EQ(test::runProgram("repacker", {"s.sna", "null.sem"}, {.cwd = dir.path()}).exitStatus, 0);
  struct stat info {};
  ASSERT_EQ(::lstat(dir.file("null.sem").c_str(), &info), 0);
  EXPECT_TRUE(S_ISCHR(info.st_mode));
}

TEST(RepackerFiles, aReplacedFileKeepsItsOwnerAndPermissionBitsButNoSetuid) {
  if (geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  test::TempDir dir;
  const Source source = snaSource(13);
  dir.write("s.sna", source.file);
  dir.write("owned.sem", "old");
  const uid_t nobody = 65534;
  const gid_t nogroup = 65534;
  ASSERT_EQ(::chown(dir.file("owned.sem").c_str(), nobody, nogroup), 0);
  ASSERT_EQ(::chmod(dir.file("owned.sem").c_str(), 04754), 0);
  ASSERT_EQ(test::runProgram("repacker", {"s.sna", "owned.sem"}, {.cwd = dir.path()}).exitStatus, 0);
  struct stat info {};
  ASSERT_EQ(::stat(dir.file("owned.sem").c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, nobody);
  EXPECT_EQ(info.st_gid, nogroup);
  EXPECT_EQ(info.st_mode & 07777, 0754u);
  EXPECT_TRUE(isSemOf(dir.read("owned.sem"), source.ram));
}

TEST(RepackerFiles, aFifoSourceIsReadToItsEndAndADirectoryIsRefused) {
  test::TempDir dir;
  const test::MachineState state = test::sampleState(14);
  {
    test::FifoWriter writer(dir.file("fifo.z80"), test::makeZ80V1(state, true));
    test::RunResult run = test::runProgram("repacker", {"fifo.z80", "out"}, {.cwd = dir.path()});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
  }
  EXPECT_TRUE(isSemOf(dir.read("out.SEM"), state.ram));
  {
    // A file cut by a byte fails through a FIFO as it does on disk.
    Bytes cut = test::makeZ80V1(state, false);
    cut.pop_back();
    test::FifoWriter writer(dir.file("cut.z80"), cut);
    test::RunResult run = test::runProgram("repacker", {"cut.z80", "cut"}, {.cwd = dir.path()});
    EXPECT_NE(run.err.find("Illegale Datei-Extension - Unbekanntes Format!"), std::string::npos);
  }
  std::filesystem::create_directories(dir.file("folder.z80"));
  test::RunResult run = test::runProgram("repacker", {"folder.z80", "f"}, {.cwd = dir.path()});
  EXPECT_NE(run.exitStatus, 0);
  EXPECT_NE(run.err.find("Illegale Datei-Extension - Unbekanntes Format!"), std::string::npos);
  EXPECT_FALSE(dir.exists("f.SEM"));
}

TEST(RepackerFiles, twoWritersOfOneTargetEachLeaveACompleteFileAndNoTemporaryOne) {
  test::TempDir dir;
  const Source a = snaSource(31), b = snaSource(32);
  dir.write("a.sna", a.file);
  dir.write("b.sna", b.file);
  for (int pair = 0; pair < 50; ++pair) {
    SCOPED_TRACE(pair);
    if (pair % 2 == 1) std::filesystem::remove(dir.file("same.sem"));  // a new target, then an old one
    std::vector<int> statuses =
        test::runTogether({{"repacker", "a.sna", "same.sem"}, {"repacker", "b.sna", "same.sem"}}, dir.path());
    EXPECT_EQ(statuses, (std::vector<int>{0, 0}));
    Bytes result = dir.read("same.sem");
    EXPECT_TRUE(isSemOf(result, a.ram) || isSemOf(result, b.ram));
    ASSERT_EQ(dir.entries(), (std::vector<std::string>{"a.sna", "b.sna", "same.sem"}));
  }
}

}  // namespace
}  // namespace zx
