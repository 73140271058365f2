// SPDX-License-Identifier: GPL-3.0-or-later
// The 14 bytes a TR-DOS catalogue entry, an SCL header and a Hobeta header
// share (name, type letter, two parameter words, sector count), and the
// taking of a file's data from the sectors it was given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "disk/disk.h"

namespace zx::disk::trdos {

constexpr std::size_t kSectorSize = 256;
constexpr std::size_t kNameOffset = 0;
constexpr std::size_t kNameSize = 8;
constexpr std::size_t kTypeOffset = 8;
constexpr std::size_t kParamAOffset = 9;    // B: whole length; C: start; D: array name
constexpr std::size_t kParamBOffset = 11;   // B: program length; others: length
constexpr std::size_t kSectorCountOffset = 13;
constexpr std::size_t kHeaderSize = 14;

// The fields of the 14 bytes at header; the data not yet set.
DiskEntry decodeHeader(std::span<const std::uint8_t> header);

// Gives the entry its data: the bytes its length asks for from file, which
// starts at the file's first sector and holds what the image has of its
// sectors (cut at the image's end). A BASIC file's autostart line is read
// from behind the program. The reason says what is short.
void takeData(DiskEntry& entry, std::span<const std::uint8_t> file);

}  // namespace zx::disk::trdos
