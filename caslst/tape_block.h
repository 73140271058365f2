// SPDX-License-Identifier: GPL-3.0-or-later
// Tape blocks as CASLST takes them: flag, body and checksum, checked and listed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "caslst/lister_state.h"
#include "tape/reader.h"
#include "tape/tap.h"

namespace zx::caslst {

// Block bytes counted by the length word: flag, body, checksum.
constexpr std::size_t kBlockBufferSize = 48 * 1024 + 2;
using tape::TapeHeader;

// block: the N bytes from the flag on. False, with the message set, when unsound.
bool checkTapeBlock(ListingState& state, std::span<const std::uint8_t> block, tape::TapBlock& checked);

enum class BlockOutcome : std::uint8_t {
  listed,   // the block was sound and its lines written
  refused,  // the block failed its checks; the tape goes on behind it
  stop,     // nothing can be read or written after this
};

// Checks the block the tape reader found, lists nothing: listed when it is
// sound, with isHeader and header filled; the message is set otherwise.
BlockOutcome checkTapeStep(ListingState& state, const tape::TapeStep& step, bool& isHeader, TapeHeader& header);

// Checks the block the tape reader found, without listing it; the message is
// set unless the result is listed (here: sound).
BlockOutcome checkTapeStep(ListingState& state, const tape::TapeStep& step, tape::TapBlock& block);

// Checks and lists the block the tape reader found; the message is set unless listed.
BlockOutcome checkAndListBlock(ListingState& state, const tape::TapeStep& step);

// The cause of a stop on this block that its message does not tell.
Status blockCause(const tape::TapeStep& step);

// Every block of the tape, until the end or the first block that fails; with
// K a refused block leaves its message as a line and the walk goes on.
void walkTape(ListingState& state, std::span<const std::uint8_t> tape);

}  // namespace zx::caslst
