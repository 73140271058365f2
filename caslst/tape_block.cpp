// SPDX-License-Identifier: GPL-3.0-or-later
#include "caslst/tape_block.h"

#include "caslst/header_info.h"

#include <utility>

namespace zx::caslst {

namespace {

// The ROM loads a data block as the flag, the bytes its header announces and
// the checksum behind them; what the block holds beyond is never read. Only
// a block whose whole checksum fails is taken so.
bool loadsAsAnnounced(std::span<const std::uint8_t> bytes, std::optional<std::uint16_t> announced,
                      tape::TapBlock& checked) {
  if (!announced) return false;
  const std::size_t loaded = tape::kFlagSize + *announced + tape::kChecksumSize;
  tape::TapBlock whole;
  if (bytes.size() <= loaded || tape::checkBlock(bytes, whole) != tape::BlockCheck::checksumDiffers) return false;
  return !whole.isHeader() && tape::checkBlock(bytes.first(loaded), checked) == tape::BlockCheck::sound;
}

}  // namespace

bool checkTapeBlock(ListingState& state, std::span<const std::uint8_t> block, tape::TapBlock& checked) {
  switch (tape::checkBlock(block, checked)) {
    case tape::BlockCheck::sound: return true;
    case tape::BlockCheck::empty: return state.fail("Length of block is 0!");
    case tape::BlockCheck::unknownFlag: return state.fail("Block flag marks neither header nor block!");
    case tape::BlockCheck::headerLength: return state.fail("Header has not the expected length!");
    case tape::BlockCheck::checksumDiffers: break;
  }
  return state.fail(checked.isHeader() ? "Checksum of header does not match!" : "Checksum of block does not match!");
}

BlockOutcome checkTapeStep(ListingState& state, const tape::TapeStep& step, tape::TapBlock& block) {
  const std::optional<std::uint16_t> announced = std::exchange(state.announcedLength, std::nullopt);
  if (step.status == tape::StepStatus::unknownKind) {
    state.fail("Unknown block type in TZX file!");
    return BlockOutcome::stop;
  }
  // The length is judged before the file's end, as the length word is read first.
  if (step.declaredLength > kBlockBufferSize) {
    state.fail("A block > 48K found!");
    return step.status == tape::StepStatus::block ? BlockOutcome::refused : BlockOutcome::stop;
  }
  if (step.status != tape::StepStatus::block) {
    state.fail("Unexpected end of tape file!");
    return BlockOutcome::stop;
  }
  if (!loadsAsAnnounced(step.block, announced, block) && !checkTapeBlock(state, step.block, block))
    return BlockOutcome::refused;
  if (block.isHeader()) state.announcedLength = tape::decodeHeader(block.body.first<tape::kHeaderBodySize>()).dataLength;
  return BlockOutcome::listed;
}

BlockOutcome checkAndListBlock(ListingState& state, const tape::TapeStep& step) {
  tape::TapBlock block;
  if (const BlockOutcome checked = checkTapeStep(state, step, block); checked != BlockOutcome::listed) return checked;
  bool written = false;
  if (!block.isHeader())
    written = handleDataBlock(state, block.body, step.block.size() - tape::kFlagSize - tape::kChecksumSize - block.body.size());
  else if (state.options.holdHeaders) written = state.writeLine();
  else written = writeHeaderInfo(state, tape::decodeHeader(block.body.first<tape::kHeaderBodySize>()));
  return written ? BlockOutcome::listed : BlockOutcome::stop;
}

namespace {

// With K: the refused block's message as a line, and the block in the place
// of the data block a header waits for.
bool writeRefusal(ListingState& state) {
  if (!state.writeMessageLine(state.message)) return state.fail(kCannotWrite);
  state.blockRefused = true;
  state.fileLineOpen = false;
  state.headerLineOpen = false;
  state.programPending = false;
  state.programLength = 0;
  return true;
}

}  // namespace

Status blockCause(const tape::TapeStep& step) {
  if (step.declaredLength > kBlockBufferSize)
    return failed("the block at offset " + std::to_string(step.at) + " holds " + std::to_string(step.declaredLength) +
                  " bytes");
  return step.stop;
}

void walkTape(ListingState& state, std::span<const std::uint8_t> tape) {
  tape::TapeReader reader = tape::openTape(tape);
  for (;;) {
    const tape::TapeStep step = tape::nextBlock(reader);
    if (step.status == tape::StepStatus::end) return;
    // A message the listers left stays pending when this block sets none, or
    // when its refusal goes into the listing.
    Text earlier = std::move(state.message);
    state.message.clear();
    const BlockOutcome outcome = checkAndListBlock(state, step);
    if (outcome == BlockOutcome::stop ||
        (outcome == BlockOutcome::refused && (!state.options.keepGoing || !writeRefusal(state)))) {
      state.cause = blockCause(step);
      state.stoppedAtRefusal = outcome == BlockOutcome::refused;
      return;
    }
    if (outcome == BlockOutcome::refused) state.message.clear();
    if (state.message.empty()) state.message = std::move(earlier);
  }
}

}  // namespace zx::caslst
