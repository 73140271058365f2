// SPDX-License-Identifier: GPL-3.0-or-later
// The programs' display: an SDL2 window showing the frame scaled to its size,
// with its keyboard, clock and tone.
#pragma once

#include <memory>
#include <string>

#include "common/display.h"

namespace zx {

// Nothing is opened yet: prepareDriver connects to the desktop, enterMode
// makes the window (titled title), which shows once the program waits for a key.
std::unique_ptr<Display> createWindowDisplay(std::string title);

}  // namespace zx
