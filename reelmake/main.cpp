// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/startup.h"
#include "reelmake/reelmake.h"

int main(int argc, char** argv) {
  zx::prepareStandardDescriptors();
  return zx::reelmake::reelmakeMain(argc, argv);
}
