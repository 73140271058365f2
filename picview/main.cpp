// SPDX-License-Identifier: GPL-3.0-or-later
#include <memory>
#include <string>
#include <vector>

#include "common/fatal.h"
#include "common/startup.h"
#include "picview/viewer.h"
#include "platform/sdl_display.h"

int main(int argc, char** argv) {
  zx::prepareStandardDescriptors();
  zx::installFatalErrorReport();
  zx::CommandLine line;
  if (auto status = zx::readCommandLine(zx::picview::kPicviewTool, std::vector<std::string>(argv + 1, argv + argc), line))
    return *status;
  std::unique_ptr<zx::Display> window;
  return zx::picview::runPicview(line, [&window](const std::string& title) {
    window = zx::createWindowDisplay(title);
    return window.get();
  });
}
