// Tape blocks as CASLST takes them: flag, body and checksum, checked and listed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "caslst/lister_state.h"
#include "common/tap_format.h"
#include "tape/reader.h"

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

enum class BlockOutcome : std::uint8_t {
  listed,   // the block was sound and its lines written
  refused,  // the block failed its checks; the tape goes on behind it
  stop,     // nothing can be read or written after this
};

// Checks the block the tape reader found, lists nothing: listed when it is
// sound, with isHeader and header filled; the message is set otherwise.
BlockOutcome checkTapeStep(ListingState& state, const tape::TapeStep& step, bool& isHeader, TapeHeader& header);

// Checks and lists the block the tape reader found; the message is set unless listed.
BlockOutcome readTapeBlock(ListingState& state, const tape::TapeStep& step);

// Every block of the tape, until the end or the first block that fails; with
// K a refused block leaves its message as a line and the walk goes on.
void walkTape(ListingState& state, std::span<const std::uint8_t> tape);

}  // namespace zx::caslst
