// BASVIEW: shows the BASIC program of a snapshot in a window, page by page.
#include <memory>
#include <string>
#include <vector>

#include "basview/entry.h"
#include "common/fatal.h"
#include "common/startup.h"
#include "platform/sdl_display.h"

int main(int argc, char** argv) {
  zx::prepareStandardDescriptors();
  zx::installFatalErrorReport();
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string title = args.empty() ? "BASVIEW" : "BASVIEW - " + args[0];
  std::unique_ptr<zx::Display> display = zx::createWindowDisplay(title);
  if (!display) {
    zx::showErrorBox(zx::kNoGraphicsMessage);
    return 1;
  }
  return zx::runBasview(*display, args);
}
