// BASVIEW: shows the BASIC program of a snapshot in a window, page by page.
#include <memory>
#include <string>
#include <vector>

#include "basview/entry.h"
#include "common/fatal.h"
#include "platform/sdl_display.h"

int main(int argc, char** argv) {
  zx::installFatalErrorReport();
  std::vector<std::string> args(argv + 1, argv + argc);
  std::unique_ptr<zx::Display> window;
  return zx::runBasview([&] {
    window = zx::createWindowDisplay(args.empty() ? "BASVIEW" : "BASVIEW - " + args[0]);
    return window.get();
  }, args);
}
