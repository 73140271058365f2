// The .TAP format: blocks with a length word, a flag, a body and a checksum.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "caslst/lister_state.h"
#include "common/tap_format.h"

namespace zx::caslst {

// Block bytes counted by the length word: flag, body, checksum.
constexpr std::size_t kBlockBufferSize = 48 * 1024 + 2;
using tap::kDataFlag;
using tap::kHeaderBlockLength;
using tap::kHeaderBodySize;
using tap::kHeaderFlag;
using tap::kLengthWordSize;

using TapeHeader = tap::Header;

TapeHeader headerFromBody(std::span<const std::uint8_t, kHeaderBodySize> body);

// block: the N bytes from the flag on. False, with the message set, when unsound.
bool checkTapeBlock(ListingState& state, std::span<const std::uint8_t> block, bool& isHeader,
                    TapeHeader& header);

// Reads, checks and lists the block at tape[position]; moves position past it.
bool readTapeBlock(ListingState& state, std::span<const std::uint8_t> tape, std::size_t& position);

// Every block of the tape, until the end or the first block that fails.
void walkTape(ListingState& state, std::span<const std::uint8_t> tape);

}  // namespace zx::caslst
