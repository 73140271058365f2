#include <gtest/gtest.h>

#include "support/run_program.h"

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

TEST(FatalErrorReportE2e, aNormalEndPrintsNothing) {
  test::RunResult run = test::runProgram("fatal_probe", {"none"});
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.err, "");
}

}  // namespace
}  // namespace zx
