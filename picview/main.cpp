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
  std::vector<std::string> params(argv + 1, argv + argc);
  std::unique_ptr<zx::Display> window;
  return zx::runPicview(params, [&window](const std::string& title) {
    window = zx::createWindowDisplay(title);
    return window.get();
  });
}
