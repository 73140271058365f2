// SPDX-License-Identifier: GPL-3.0-or-later
// BASVIEW on the in-memory display: each time it waits for a key the picture
// is printed (standard output) and the key N answers; tones are listed too.
#include <cstdio>
#include <string>
#include <vector>

#include "basview/basview.h"
#include "common/memory_display.h"
#include "golden/frame_digest.h"

namespace {

class ShotDisplay : public zx::MemoryDisplay {
 public:
  void waitForInput(int milliseconds) override {
    zx::MemoryDisplay::waitForInput(milliseconds);
    if (!keys.empty()) return;
    std::fputs(zx::golden::frameLine(frame(), ++shots).c_str(), stdout);
    // A listing that keeps asking is a fault, not a hang.
    if (shots >= kShotLimit) closed = true;
    else pressKey('N');
  }
  int shots = 0;

 private:
  static constexpr int kShotLimit = 200;
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  ShotDisplay display;
  int status = zx::basview::runBasview(display, args);
  for (auto [hertz, ms] : display.tones) std::printf("tone %d Hz %d ms\n", hertz, ms);
  std::printf("exit %d\n", status);
  return 0;
}
