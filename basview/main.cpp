// SPDX-License-Identifier: GPL-3.0-or-later
// BASVIEW: shows the BASIC program of a snapshot in a window, page by page.
#include <memory>
#include <string>
#include <vector>

#include "basview/basview.h"
#include "common/fatal.h"
#include "common/startup.h"
#include "platform/sdl_display.h"

int main(int argc, char** argv) {
  zx::prepareStandardDescriptors();
  zx::installFatalErrorReport();
  zx::CommandLine line;
  if (auto status = zx::readCommandLine(zx::basview::kBasviewTool, std::vector<std::string>(argv + 1, argv + argc), line))
    return *status;
  std::unique_ptr<zx::Display> window;
  return zx::basview::runBasview([&] {
    window = zx::createWindowDisplay(line.words.empty() ? "BASVIEW" : "BASVIEW - " + line.words[0]);
    return window.get();
  }, line);
}
