// SPDX-License-Identifier: GPL-3.0-or-later
#include <string>
#include <vector>

#include "common/fatal.h"
#include "common/startup.h"
#include "repacker/repacker.h"

int main(int argc, char** argv) {
  zx::prepareStandardDescriptors();
  zx::installFatalErrorReport();
  zx::CommandLine line;
  if (auto status = zx::readCommandLine(zx::repacker::kRepackerTool, std::vector<std::string>(argv + 1, argv + argc), line))
    return *status;
  return zx::repacker::runRepacker(line);
}
