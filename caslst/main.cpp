// SPDX-License-Identifier: GPL-3.0-or-later
#include "caslst/lister.h"
#include "common/startup.h"

int main(int argc, char** argv) {
  zx::prepareStandardDescriptors();
  return zx::caslst::caslstMain(argc, argv);
}
