// SPDX-License-Identifier: GPL-3.0-or-later
// PICVIEW on the in-memory display: prints the picture it shows while it waits
// for its key (standard output), the console gets the error box as usual, and
// the exit status is the program's.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/memory_display.h"
#include "golden/frame_digest.h"
#include "picview/viewer.h"

namespace {

// Its key is always there: the picture it shows is the first FLASH phase.
class ShotDisplay : public zx::MemoryDisplay {
 public:
  bool keyWaiting() override { return true; }
  std::uint8_t readKey() override {
    std::fputs(zx::golden::frameLine(frame(), ++shots).c_str(), stdout);
    return 'x';
  }
  int shots = 0;
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> params(argv + 1, argv + argc);
  ShotDisplay display;
  int status = zx::picview::runPicview(params, [&](const std::string& title) {
    std::printf("title %s\n", title.c_str());
    return &display;
  });
  std::printf("exit %d\n", status);
  return 0;
}
