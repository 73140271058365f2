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

bool readTapeBlock(ListingState& state, std::span<const std::uint8_t> tape, std::size_t& position) {
  constexpr std::string_view kUnexpectedEnd = "Unexpected end of tape file!";
  if (tape.size() - position < kLengthWordSize) return state.fail(kUnexpectedEnd);
  std::size_t length = zx::wordAt(tape.data(), position);
  if (length > kBlockBufferSize) return state.fail("A block > 48K found!");
  if (tape.size() - position - kLengthWordSize < length) return state.fail(kUnexpectedEnd);
  std::span<const std::uint8_t> block = tape.subspan(position + kLengthWordSize, length);
  position += kLengthWordSize + length;

  bool isHeader = false;
  TapeHeader header;
  if (!checkTapeBlock(state, block, isHeader, header)) return false;
  if (isHeader) {
    if (state.options.holdHeaders) return state.writeLine();
    return writeHeaderInfo(state, header);
  }
  return handleDataBlock(state, block.subspan(kBodyOffset, block.size() - 2));
}

void walkTape(ListingState& state, std::span<const std::uint8_t> tape) {
  std::size_t position = 0;
  while (position < tape.size() && readTapeBlock(state, tape, position)) {
  }
}

}  // namespace zx::caslst
