// SPDX-License-Identifier: GPL-3.0-or-later
// A program that installs the fatal-error report and then fails as told, so
// the end-to-end tests can see the report of a real fault.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>

#include "common/fatal.h"

namespace {

volatile int gZero = 0;
int* volatile gNowhere = nullptr;
volatile std::size_t gHuge = std::size_t{1} << 62;

// The depth test never ends it: the stack runs out first.
int recurse(int depth) {
  volatile char frame[1024];
  frame[0] = static_cast<char>(depth);
  if (depth < 0) return frame[0];
  return recurse(depth + 1) + frame[0];
}

}  // namespace

int main(int argc, char** argv) {
  zx::installFatalErrorReport();
  const char* how = argc > 1 ? argv[1] : "";
  if (std::strcmp(how, "divide") == 0) return 10 / gZero;
  if (std::strcmp(how, "access") == 0) return *gNowhere;
  if (std::strcmp(how, "stack") == 0) return recurse(0);
  if (std::strcmp(how, "break") == 0) raise(SIGINT);
  if (std::strcmp(how, "sent") == 0) raise(SIGSEGV);
  if (std::strcmp(how, "heap") == 0) {
    char* block = new char[gHuge];
    return block[0];
  }
  if (std::strcmp(how, "hidden") == 0) {
    // As a library does while it starts: the console pointed elsewhere.
    dup2(open("/dev/null", O_WRONLY), STDERR_FILENO);
    return *gNowhere;
  }
  return 0;
}
