// SPDX-License-Identifier: GPL-3.0-or-later
// PNG files read back with libpng, as 8-bit RGB whatever they hold.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zx::test {

struct DecodedPng {
  bool ok = false;
  std::string error;  // libpng's word when ok is false
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> rgb;  // 0xRRGGBB, row by row
  std::uint32_t at(int x, int y) const { return rgb.at(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)); }
};

DecodedPng decodePng(const std::vector<std::uint8_t>& file);

}  // namespace zx::test
