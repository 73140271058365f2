// SPDX-License-Identifier: GPL-3.0-or-later
// Runs a built program as a user would and collects what it left behind.
#pragma once

#include <string>
#include <vector>

namespace zx::test {

// terminal: a pseudo-terminal that passes bytes as written (no CR added), read back as out.
enum class StdoutMode { capture, closed, devFull, file, terminal };

struct RunResult {
  std::string out;   // standard output, bytes as written
  std::string err;   // standard error (the console)
  int exitStatus = -1;  // exit code, or 128 + signal
};

struct RunOptions {
  std::string cwd;                // empty: the test's own directory
  StdoutMode stdoutMode = StdoutMode::capture;
  std::string stdoutFile = {};    // with StdoutMode::file: the file standard output replaces
  std::vector<std::string> env = {};   // extra NAME=value entries
  std::vector<std::string> unset = {}; // variables to remove
  // Largest file the program may write (0: no limit); a longer write fails.
  long fileSizeLimit = 0;
  // Sends the break key (SIGINT) this many milliseconds after the start (0: never).
  int breakAfterMs = 0;
};

// program is a name in the build's bin directory (ZX_BIN_DIR) or a path.
RunResult runProgram(const std::string& program, const std::vector<std::string>& args,
                     const RunOptions& options = {});

std::string binPath(const std::string& program);

}  // namespace zx::test
