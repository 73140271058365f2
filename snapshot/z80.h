// SPDX-License-Identifier: GPL-3.0-or-later
// The .Z80 run-length unpacker (the reader itself is readZ80 in snapshot.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace zx {

// Unpacks ED ED n b runs into out (room for wanted bytes). Returns the input
// bytes used when exactly wanted bytes came out.
std::optional<std::size_t> unpackZ80Block(const std::uint8_t* in, std::size_t inLength,
                                          std::uint8_t* out, std::size_t wanted);

}  // namespace zx
