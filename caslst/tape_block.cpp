#include "caslst/tape_block.h"

#include "caslst/header_info.h"

namespace zx::caslst {

namespace {

constexpr std::size_t kFlagOffset = 0;
constexpr std::size_t kBodyOffset = 1;

constexpr std::string_view kKindWord[2] = {"block", "header"};

}  // namespace

TapeHeader headerFromBody(std::span<const std::uint8_t, kHeaderBodySize> body) {
  return tap::decodeHeader(body);
}

bool checkTapeBlock(ListingState& state, std::span<const std::uint8_t> block, bool& isHeader,
                    TapeHeader& header) {
  if (block.empty()) return state.fail(Text("Length of ") + Text(kKindWord[0]) + " is 0!");
  std::uint8_t flag = block[kFlagOffset];
  if (flag != kHeaderFlag && flag != kDataFlag)
    return state.fail("Block flag marks neither header nor block!");
  isHeader = flag == kHeaderFlag;
  if (isHeader && block.size() != kHeaderBlockLength)
    return state.fail("Header has not the expected length!");
  const Text mismatch = Text("Checksum of ") + Text(kKindWord[isHeader]) + " does not match!";
  // A data flag alone has no checksum byte to agree with.
  if (block.size() < 2) return state.fail(mismatch);
  if ((flag ^ tap::xorChecksum(block.subspan(kBodyOffset, block.size() - 2))) != block.back())
    return state.fail(mismatch);
  if (isHeader) header = headerFromBody(block.subspan<kBodyOffset, kHeaderBodySize>());
  return true;
}

BlockOutcome checkTapeStep(ListingState& state, const tape::TapeStep& step, bool& isHeader, TapeHeader& header) {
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
  return checkTapeBlock(state, step.block, isHeader, header) ? BlockOutcome::listed : BlockOutcome::refused;
}

BlockOutcome readTapeBlock(ListingState& state, const tape::TapeStep& step) {
  bool isHeader = false;
  TapeHeader header;
  if (const BlockOutcome checked = checkTapeStep(state, step, isHeader, header); checked != BlockOutcome::listed)
    return checked;
  bool written = isHeader ? (state.options.holdHeaders ? state.writeLine() : writeHeaderInfo(state, header))
                          : handleDataBlock(state, step.block.subspan(kBodyOffset, step.block.size() - 2));
  return written ? BlockOutcome::listed : BlockOutcome::stop;
}

namespace {

// With K: the refused block's message as a line, and the block in the place
// of the data block a header waits for.
bool writeRefusal(ListingState& state) {
  if (!state.writeMessageLine(state.pending)) return state.fail(kCannotWrite);
  state.blockRefused = true;
  state.firstBlock = false;
  state.headerLineOpen = false;
  state.programPending = false;
  state.programLength = 0;
  return true;
}

// The cause of a stop on this block that its message does not tell.
std::string blockReason(const tape::TapeReader& reader, const tape::TapeStep& step) {
  if (step.declaredLength > kBlockBufferSize)
    return "the block at offset " + std::to_string(step.at) + " holds " + std::to_string(step.declaredLength) +
           " bytes";
  return tape::stopReason(reader, step);
}

}  // namespace

void walkTape(ListingState& state, std::span<const std::uint8_t> tape) {
  tape::TapeReader reader = tape::openTape(tape);
  for (;;) {
    const tape::TapeStep step = tape::nextBlock(reader);
    if (step.status == tape::StepStatus::end) return;
    // A message the listers left stays pending when this block sets none, or
    // when its refusal goes into the listing.
    Text earlier = std::move(state.pending);
    state.pending.clear();
    const BlockOutcome outcome = readTapeBlock(state, step);
    if (outcome == BlockOutcome::stop ||
        (outcome == BlockOutcome::refused && (!state.options.keepGoing || !writeRefusal(state)))) {
      state.reason = blockReason(reader, step);
      return;
    }
    if (outcome == BlockOutcome::refused) state.pending.clear();
    if (state.pending.empty()) state.pending = std::move(earlier);
  }
}

}  // namespace zx::caslst
