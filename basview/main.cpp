// BASVIEW: shows the BASIC program of a snapshot in a window, page by page.
#include <memory>
#include <string>
#include <vector>

#include "basview/entry.h"
#include "common/fatal.h"
#include "platform/sdl_display.h"

int main(int argc, char** argv) {
  zx::installFatalErrorReport();
  zx::CommandLine line;
  if (auto status = zx::readCommandLine(zx::kBasviewTool, std::vector<std::string>(argv + 1, argv + argc), line))
    return *status;
  const std::vector<std::string>& args = line.words;
  std::string title = args.empty() ? "BASVIEW" : "BASVIEW - " + args[0];
  std::unique_ptr<zx::Display> display = zx::createWindowDisplay(title);
  if (!display) {
    zx::showErrorBox(zx::kBasviewBox, zx::kNoGraphicsMessage);
    return 1;
  }
  return zx::runBasview(*display, args);
}
