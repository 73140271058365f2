// SPDX-License-Identifier: GPL-3.0-or-later
// The built programs' answers to --help, -h and --version, and their refusal
// of long options they do not know.
#include <gtest/gtest.h>

#include "support/run_program.h"
#include "support/temp_dir.h"

namespace zx {
namespace {

using test::RunOptions;
using test::runProgram;
using test::StdoutMode;
using test::TempDir;

struct Tool {
  const char* name;
  const char* badCommandLine;  // the line of its box that holds the message
};

const Tool kTools[] = {
    {"basview", "Invalid command line parameters!"},
    {"picview", "Invalid command line parameters!"},
    {"caslst", "   Wrong number of parameters!"},
    {"repacker", "Falsche Parameter!"},
    {"reelmake", "   Illegal parameter(s)!"},
};

// No window system: the answers must not need one.
RunOptions headless() {
  RunOptions options;
  options.unset = {"DISPLAY", "WAYLAND_DISPLAY"};
  return options;
}

std::string asLine(std::string_view text) {
  std::string line = "\n";
  line.append(text).push_back('\n');
  return line;
}

// What the box shows below its message line and the bells or blank line
// after it, from its first line that is not blank.
std::string usageBelow(const std::string& box, const std::string& messageLine) {
  std::size_t at = box.find(asLine(messageLine));
  if (at == std::string::npos) return "(no message line)";
  at = box.find('\n', at + 1 + messageLine.size() + 1);  // past the line behind the message
  if (at == std::string::npos) return "(nothing below)";
  std::string rest = box.substr(at + 1);
  while (rest.starts_with("\n")) rest.erase(0, 1);
  return rest;
}

TEST(CommandLineEndToEnd, helpAloneWritesTheUsageTheBoxShowsToStandardOutput) {
  for (const Tool& tool : kTools) {
    const auto box = runProgram(tool.name, {"--bogus"}, headless());
    const std::string usage = usageBelow(box.err, tool.badCommandLine);
    ASSERT_TRUE(usage.starts_with("Usage:") || usage.starts_with("Syntax:") ||
                usage.starts_with("Benutzung:"))
        << tool.name << ": " << usage;
    for (const char* help : {"--help", "-h"}) {
      const auto r = runProgram(tool.name, {help}, headless());
      EXPECT_EQ(r.out, usage) << tool.name << " " << help;
      EXPECT_EQ(r.err, "") << tool.name << " " << help;
      EXPECT_EQ(r.exitStatus, 0) << tool.name << " " << help;
    }
  }
}

TEST(CommandLineEndToEnd, versionAloneIsOneLineOfNameAndSuiteVersion) {
  for (const Tool& tool : kTools) {
    const auto r = runProgram(tool.name, {"--version"}, headless());
    EXPECT_EQ(r.out, std::string(tool.name) + " " ZX_VERSION "\n");
    EXPECT_EQ(r.err, "") << tool.name;
    EXPECT_EQ(r.exitStatus, 0) << tool.name;
  }
}

TEST(CommandLineEndToEnd, unknownLongOptionIsTheBadCommandLineBoxAndFails) {
  for (const Tool& tool : kTools) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--bogus"}, {"FILE.Z80", "--png"}, {"--help", "FILE"},
          {"a", "b", "c", "d", "--version"}}) {
      const auto r = runProgram(tool.name, args, headless());
      EXPECT_NE(r.err.find(asLine(tool.badCommandLine)), std::string::npos)
          << tool.name << " " << args[0] << ": " << r.err;
      EXPECT_EQ(r.out, "") << tool.name;
      EXPECT_NE(r.exitStatus, 0) << tool.name;
    }
  }
}

TEST(CommandLineEndToEnd, caslstWithHelpBehindATapeListsNothing) {
  TempDir dir;
  // A header and its data block: listed when the command line is taken.
  const std::vector<std::uint8_t> tape = {
      19, 0, 0, 3, 'c', 'o', 'd', 'e', ' ', ' ', ' ', ' ', ' ', ' ', 1, 0, 0, 128, 0, 128, 0x0F,
      3, 0, 255, 7, 248};
  dir.write("GAME.TAP", tape);
  RunOptions options;
  options.cwd = dir.path();
  ASSERT_EQ(runProgram("caslst", {"GAME.TAP"}, options).exitStatus, 0);

  for (const char* help : {"--help", "--help=P"}) {
    const auto r = runProgram("caslst", {"GAME.TAP", help}, options);
    EXPECT_EQ(r.out, "") << help;
    EXPECT_NE(r.err.find("   Wrong number of parameters!\n"), std::string::npos) << help;
    EXPECT_EQ(r.exitStatus, 1) << help;
  }
}

TEST(CommandLineEndToEnd, helpThatCannotBeWrittenFails) {
  RunOptions options = headless();
  options.stdoutMode = StdoutMode::devFull;
  for (const Tool& tool : kTools) {
    EXPECT_NE(runProgram(tool.name, {"--help"}, options).exitStatus, 0) << tool.name;
    EXPECT_NE(runProgram(tool.name, {"--version"}, options).exitStatus, 0) << tool.name;
  }
}

}  // namespace
}  // namespace zx
