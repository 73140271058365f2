// SPDX-License-Identifier: GPL-3.0-or-later
// BASVIEW and PICVIEW over several inputs: each shown in turn, the key that
// closes one going on to the next and Esc ending them all; with --png a
// folder of NAME.png; a broken input costs its reason line and the exit status.
#include <gtest/gtest.h>

#include <filesystem>

#include "basview/basview.h"
#include "common/memory_display.h"
#include "picview/viewer.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace zx {
namespace {

std::string example(const char* name) { return std::string(ZX_EXAMPLES_DIR) + "/" + name; }

TEST(SeveralViews, aKeyGoesOnToTheNextInputAndEscEndsThemAll) {
  const std::vector<std::string> inputs = {example("DEMO2.Z80"), example("DEMO.SNA"), example("DEMO1.Z80")};
  for (const char* tool : {"picview", "basview"}) {
    SCOPED_TRACE(tool);
    MemoryDisplay display;
    display.pressKey('x');  // closes the first
    display.pressKey(27);   // Esc closes the second and ends the run
    display.pressKey('y');  // never read: the third is not shown
    testing::internal::CaptureStderr();
    const int status = std::string_view(tool) == "picview"
                           ? picview::runPicview(inputs, [&](const std::string&) -> Display* { return &display; })
                           : basview::runBasview(display, inputs);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(display.keys, std::deque<std::uint8_t>{'y'});
    EXPECT_EQ(display.readsWithoutKey, 0);
  }
}

TEST(SeveralViews, withPngEachInputIsItsNameDotPngInTheFolderAndABrokenOneIsReported) {
  for (const char* tool : {"picview", "basview"}) {
    SCOPED_TRACE(tool);
    test::TempDir dir;
    std::filesystem::create_directory(dir.file("out"));
    dir.write("BAD.Z80", std::string(30, '\7'));
    const test::RunResult run = test::runProgram(
        tool, {example("DEMO2.Z80"), "BAD.Z80", example("DEMO.SNA"), "--png", "out"}, {.cwd = dir.path()});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.err, std::string(tool) + ": BAD.Z80: wrong size: the file holds 30 bytes\n");
    EXPECT_TRUE(dir.exists("out/DEMO2.Z80.png"));
    EXPECT_TRUE(dir.exists("out/DEMO.SNA.png"));
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"BAD.Z80", "out"}));
  }
}

TEST(SeveralViews, withSeveralInputsPngMustNameAnExistingFolder) {
  for (const char* tool : {"picview", "basview"}) {
    SCOPED_TRACE(tool);
    test::TempDir dir;
    const test::RunResult run =
        test::runProgram(tool, {example("DEMO2.Z80"), example("DEMO.SNA"), "--png", "x.png"}, {.cwd = dir.path()});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_TRUE(run.err.starts_with(std::string(tool) + ": x.png: with several inputs --png names an existing folder\n"))
        << run.err;
    EXPECT_TRUE(dir.entries().empty());
  }
}

}  // namespace
}  // namespace zx
