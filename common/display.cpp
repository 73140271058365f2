// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/display.h"

#include "common/colours.h"

namespace zx {

namespace {
constexpr int kModeWidth = 640;
constexpr int kTallModeHeight = 350;
constexpr int kShortModeHeight = 200;
}  // namespace

void Display::startFrame(DisplayMode mode) {
  frame_ = blankImage(kModeWidth, mode == DisplayMode::k640x350 ? kTallModeHeight : kShortModeHeight, 0,
                      standardPalette());
}

}  // namespace zx
