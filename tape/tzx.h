// SPDX-License-Identifier: GPL-3.0-or-later
// The .TZX tape image: a signature, then blocks that each begin with their id.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "tape/reader.h"

namespace zx::tape {

// "ZXTape!" and the end-of-file byte; two version bytes follow.
constexpr std::array<std::uint8_t, 8> kTzxSignature = {'Z', 'X', 'T', 'a', 'p', 'e', '!', 0x1A};

// One text of an archive info block (0x32): its id (0 title, 1 publisher,
// 2 author, 3 year, ... 0xFF comment) and its bytes as stored.
struct ArchiveText {
  std::uint8_t id = 0;
  std::span<const std::uint8_t> text;
};

// The texts of every archive info block of a .TZX, in file order, up to the
// first block the file cuts or the format does not define; a text the block
// cuts ends that block's texts.
std::vector<ArchiveText> tzxArchiveInfo(std::span<const std::uint8_t> tape);

TapeStep nextTzxBlock(std::span<const std::uint8_t> tape, std::size_t& position);

}  // namespace zx::tape
