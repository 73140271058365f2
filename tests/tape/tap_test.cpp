// SPDX-License-Identifier: GPL-3.0-or-later
#include "tape/tap.h"

#include <gtest/gtest.h>

#include <vector>

namespace zx::tape {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(TapHeader, bodyBytesAndFieldsMeetBothWays) {
  const std::array<std::uint8_t, kHeaderBodySize> body = {
      3,                                                 // type: bytes
      'S', 'C', 'R', 'E', 'E', 'N', ' ', ' ', ' ', ' ',  // name, filled with blanks
      0x00, 0x1B,                                        // data length 6912
      0x00, 0x40,                                        // start 16384
      0x34, 0x12,                                        // program length 0x1234, little-endian
  };
  const TapeHeader header = decodeHeader(body);
  EXPECT_EQ(header.type, kBytesType);
  EXPECT_EQ(header.name[0], 'S');
  EXPECT_EQ(header.name[9], ' ');
  EXPECT_EQ(header.dataLength, 6912);
  EXPECT_EQ(header.start, 16384);
  EXPECT_EQ(header.programLength, 0x1234);
  EXPECT_EQ(encodeHeader(header), body);
}

TEST(TapBlock, checksFlagLengthAndChecksum) {
  Bytes header(kHeaderBlockLength, 0);  // flag 0, a body of zeros, checksum 0
  const struct {
    const char* name;
    Bytes block;
    BlockCheck check;
    std::size_t body;
  } cases[] = {
      {"dataBlock", {255, 1, 2, 252}, BlockCheck::sound, 2},  // 255 ^ 1 ^ 2 = 252
      {"dataFlagAndChecksumOnly", {255, 255}, BlockCheck::sound, 0},
      {"headerBlock", header, BlockCheck::sound, kHeaderBodySize},
      {"empty", {}, BlockCheck::empty, 0},
      {"flagNeitherHeaderNorData", {7, 1, 6}, BlockCheck::unknownFlag, 0},
      {"headerOfTwoBytes", {0, 0}, BlockCheck::headerLength, 0},
      {"dataFlagAlone", {255}, BlockCheck::checksumDiffers, 0},
      {"checksumOff", {255, 1, 2, 253}, BlockCheck::checksumDiffers, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TapBlock block;
    EXPECT_EQ(checkBlock(c.block, block), c.check);
    EXPECT_EQ(block.body.size(), c.body);
  }
}

TEST(TapBlock, appendedBlocksReadBackWithTheirLengthWord) {
  Bytes tape;
  appendBlock(tape, kDataFlag, Bytes{1, 2});
  appendBlock(tape, kHeaderFlag, Bytes{});
  EXPECT_EQ(tape, (Bytes{4, 0, 255, 1, 2, 252, 2, 0, 0, 0}));
  std::size_t position = 0;
  EXPECT_EQ(nextTapBlock(tape, position).block.size(), 4u);
  EXPECT_EQ(nextTapBlock(tape, position).block.size(), 2u);
  EXPECT_EQ(nextTapBlock(tape, position).status, StepStatus::end);
}

}  // namespace
}  // namespace zx::tape
