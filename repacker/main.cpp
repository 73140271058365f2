#include <string>
#include <vector>

#include "common/fatal.h"
#include "common/startup.h"
#include "repacker/repacker.h"

int main(int argc, char** argv) {
  zx::prepareStandardDescriptors();
  zx::installFatalErrorReport();
  return zx::runRepacker(std::vector<std::string>(argv + 1, argv + argc));
}
