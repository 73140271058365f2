// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "common/fatal.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace zx {
namespace {

struct FaultCase {
  const char* how;
  int number;
  bool hasAddress;
};

TEST(FatalErrorReportE2e, eachFaultGivesItsNumberAndANonZeroStatus) {
  const FaultCase cases[] = {
      {"divide", 200, true},
      {"access", 216, true},
      {"stack", 202, true},
      {"break", 255, false},
      {"sent", 216, false},    // a SIGSEGV from raise: no instruction to point at
      {"heap", 203, false},    // an allocation without a guard failed
      {"hidden", 216, true},   // standard error pointed at /dev/null just before
  };
  for (const auto& c : cases) {
    test::RunResult run = test::runProgram("fatal_probe", {c.how});
    EXPECT_EQ(run.exitStatus, c.number) << c.how;
    EXPECT_NE(run.err.find("Es trat ein Systemfehler Nr." + std::to_string(c.number) + "\n"),
              std::string::npos)
        << c.how << ": " << run.err;
    EXPECT_NE(run.err.find("zur Kl\xC3\xA4rung des Problems in Verbindung !"), std::string::npos);
    bool zeroAddress = run.err.find("an Adresse [0000:0000] auf.") != std::string::npos;
    EXPECT_EQ(zeroAddress, !c.hasAddress) << c.how << ": " << run.err;
  }
}

// Each tool installs the report before its work: stopped with the break key
// while it waits to open a source that is a FIFO nobody writes to.
TEST(FatalErrorReportE2e, theBreakKeyEndsEveryToolThroughTheReport) {
  const std::vector<std::vector<std::string>> runs = {
      {"caslst", "fifo"},
      {"reelmake", "fifo", "out.tap", "name", "0"},
      {"repacker", "fifo.sna"},
  };
  for (const auto& run : runs) {
    SCOPED_TRACE(run[0]);
    if (access(test::binPath(run[0]).c_str(), X_OK) != 0) continue;
    test::TempDir dir;
    const std::string fifo = dir.file(run[0] == "repacker" ? "fifo.sna" : run[0] == "caslst" ? "fifo.tap" : "fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    test::RunResult result = test::runProgram(run[0], std::vector<std::string>(run.begin() + 1, run.end()),
                                              {.cwd = dir.path(), .breakAfterMs = 500});
    EXPECT_EQ(result.exitStatus, kFaultBreak);
    EXPECT_NE(result.err.find("Es trat ein Systemfehler Nr.255\nan Adresse [0000:0000] auf."), std::string::npos)
        << result.err;
    EXPECT_EQ(dir.entries(), std::vector<std::string>{std::filesystem::path(fifo).filename().string()});
  }
}

TEST(FatalErrorReportE2e, aNormalEndPrintsNothing) {
  test::RunResult run = test::runProgram("fatal_probe", {"none"});
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.err, "");
}

}  // namespace
}  // namespace zx
