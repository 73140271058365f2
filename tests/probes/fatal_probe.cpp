// A program that installs the fatal-error report and then fails as told, so
// the end-to-end tests can see the report of a real fault.
#include <signal.h>

#include <cstring>

#include "common/fatal.h"

namespace {

volatile int gZero = 0;
int* volatile gNowhere = nullptr;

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
  return 0;
}
