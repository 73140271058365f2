// SPDX-License-Identifier: GPL-3.0-or-later
// What the golden check keeps of a frame: its size, a 64-bit digest of every
// pixel and of the colours the palette shows, and how many pixels each colour
// covers (so that a changed frame says roughly how it changed).
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

#include "common/indexed_image.h"

namespace zx::golden {

inline std::uint64_t fnv1a(std::uint64_t hash, std::uint8_t byte) {
  constexpr std::uint64_t kPrime = 0x100000001b3ULL;
  return (hash ^ byte) * kPrime;
}

inline std::string frameLine(const IndexedImage& frame, int shot) {
  constexpr std::uint64_t kOffsetBasis = 0xcbf29ce484222325ULL;
  std::uint64_t hash = kOffsetBasis;
  std::array<long, 16> counts{};
  for (std::uint8_t p : frame.pixels) {
    hash = fnv1a(hash, p);
    ++counts[p & 15];
  }
  std::string shown;
  // The palette on the DAC's 6-bit scale, as the frames were first kept.
  for (const Rgb8& rgb : frame.palette) {
    const std::uint8_t levels[] = {static_cast<std::uint8_t>(rgb.red >> 2), static_cast<std::uint8_t>(rgb.green >> 2),
                                   static_cast<std::uint8_t>(rgb.blue >> 2)};
    for (std::uint8_t v : levels) hash = fnv1a(hash, v);
    char part[16];
    std::snprintf(part, sizeof part, " %02x%02x%02x", levels[0], levels[1], levels[2]);
    shown += part;
  }
  char head[96];
  std::snprintf(head, sizeof head, "shot %d %dx%d digest %016llx\n  pixels per colour:", shot,
                frame.width, frame.height, static_cast<unsigned long long>(hash));
  std::string line = head;
  for (long n : counts) line.append(" ").append(std::to_string(n));
  return line + "\n  palette:" + shown + "\n";
}

}  // namespace zx::golden
