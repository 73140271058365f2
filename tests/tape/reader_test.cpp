// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/tzx_blocks.h"
#include "tape/reader.h"

namespace zx::tape {
namespace {

using namespace zx::test::tzx;

// Every step of the reader until it ends or fails.
struct Walk {
  std::vector<Bytes> blocks;
  TapeStep last;
};

Walk walk(const Bytes& file) {
  Walk w;
  TapeReader reader = openTape(file);
  for (int guard = 0; guard < 1000; ++guard) {
    w.last = nextBlock(reader);
    if (w.last.status != StepStatus::block) break;
    w.blocks.emplace_back(w.last.block.begin(), w.last.block.end());
  }
  return w;
}

const Bytes kHeader = blockData(0, Bytes{3, 'c', 'o', 'd', 'e', ' ', ' ', ' ', ' ', ' ', ' ', 3, 0, 0, 0x80, 0, 0x80});
const Bytes kData = blockData(255, {0xF3, 0xAF, 0xC9});

TEST(TzxReader, eachDataKindHandsOnItsBytesFromFlagToChecksum) {
  const struct {
    const char* name;
    Bytes block;
  } cases[] = {
      {"standard", standardBlock(kData)},
      {"turbo", turboBlock(kData)},
      {"pureData", pureDataBlock(kData)},
      // The bits a last byte leaves unused make no difference to its bytes.
      {"turboWithThreeBitsOfTheLastByte", turboBlock(kData, 3)},
      {"pureDataWithOneBitOfTheLastByte", pureDataBlock(kData, 1)},
      {"emptyStandard", standardBlock({})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Walk w = walk(join({fileHeader(), c.block}));
    ASSERT_EQ(w.blocks.size(), 1u);
    EXPECT_EQ(w.blocks[0], Bytes(c.block.end() - static_cast<long>(w.blocks[0].size()), c.block.end()));
    EXPECT_EQ(w.last.status, StepStatus::end);
  }
  Walk w = walk(join({fileHeader(), standardBlock(kHeader), turboBlock(kData)}));
  ASSERT_EQ(w.blocks.size(), 2u);
  EXPECT_EQ(w.blocks[0], kHeader);
  EXPECT_EQ(w.blocks[1], kData);
}

TEST(TzxReader, everyOtherKindIsSteppedOverBetweenTwoDataBlocks) {
  for (const NamedBlock& other : nonDataBlocks()) {
    SCOPED_TRACE(other.name);
    Walk w = walk(join({fileHeader(), standardBlock(kHeader), other.bytes, pureDataBlock(kData)}));
    ASSERT_EQ(w.blocks.size(), 2u);
    EXPECT_EQ(w.blocks[0], kHeader);
    EXPECT_EQ(w.blocks[1], kData);
    EXPECT_EQ(w.last.status, StepStatus::end);
  }
}

TEST(TzxReader, everyOtherKindAsTheLastBlockEndsTheTapeAtTheFileEnd) {
  for (const NamedBlock& other : nonDataBlocks()) {
    SCOPED_TRACE(other.name);
    Walk w = walk(join({fileHeader(), standardBlock(kHeader), other.bytes}));
    ASSERT_EQ(w.blocks.size(), 1u);
    EXPECT_EQ(w.last.status, StepStatus::end);
  }
}

TEST(TzxReader, customInfoLengthIsTheWordAfterItsSixteenByteId) {
  // 0x35, id "Instructions" filled to 16 bytes, length 5, five bytes of text:
  // read with a 10-byte id the length would be "ns  " and run past the file.
  Bytes custom{0x35};
  add(custom, "Instructions    ");
  addValue(custom, 5, 4);
  add(custom, "Hello");
  Walk w = walk(join({fileHeader(), custom, standardBlock(kData)}));
  ASSERT_EQ(w.blocks.size(), 1u);
  EXPECT_EQ(w.blocks[0], kData);
  EXPECT_EQ(w.last.status, StepStatus::end);
}

TEST(TzxReader, aBlockCutAtAnyOfItsBytesEndsTheTapeShort) {
  std::vector<NamedBlock> blocks = nonDataBlocks();
  blocks.push_back({"standard", standardBlock(kData)});
  blocks.push_back({"turbo", turboBlock(kData)});
  blocks.push_back({"pureData", pureDataBlock(kData)});
  for (const NamedBlock& b : blocks) {
    for (std::size_t cut = 1; cut < b.bytes.size(); ++cut) {
      SCOPED_TRACE(std::string(b.name) + " cut to " + std::to_string(cut));
      Bytes file = join({fileHeader(), standardBlock(kHeader)});
      file.insert(file.end(), b.bytes.begin(), b.bytes.begin() + static_cast<long>(cut));
      Walk w = walk(file);
      ASSERT_EQ(w.blocks.size(), 1u);
      EXPECT_EQ(w.last.status, StepStatus::cutShort);
      // A data block's length is known once the fields before its data are there.
      const bool lengthKnown = cut >= b.bytes.size() - kData.size();
      const bool dataKind = b.bytes[0] == 0x10 || b.bytes[0] == 0x11 || b.bytes[0] == 0x14;
      EXPECT_EQ(w.last.declaredLength, dataKind && lengthKnown ? kData.size() : 0u);
    }
  }
}

TEST(TzxReader, lengthsBeyondTheFileEndItShortWithoutWrapping) {
  Bytes huge = {0x11};
  huge.resize(0x10, 0);
  add(huge, {0xFF, 0xFF, 0xFF, 0xFF});  // 16 MB of data
  Walk w = walk(join({fileHeader(), huge}));
  EXPECT_EQ(w.last.status, StepStatus::cutShort);
  EXPECT_EQ(w.last.declaredLength, 0xFFFFFFu);

  w = walk(join({fileHeader(), {0x4C, 0xFF, 0xFF, 0xFF, 0xFF, 1}}));
  EXPECT_EQ(w.last.status, StepStatus::cutShort);
  w = walk(join({fileHeader(), {0x33, 0xFF, 1, 2, 3}}));
  EXPECT_EQ(w.last.status, StepStatus::cutShort);
}

TEST(TzxReader, anIdTheFormatDoesNotDefineBelowTheExtensionsIsUnknown) {
  for (std::uint8_t id : {0x00, 0x0F, 0x1A, 0x29, 0x36, 0x41, 0x4A}) {
    SCOPED_TRACE(int{id});
    Walk w = walk(join({fileHeader(), standardBlock(kData), {id, 0, 0, 0, 0}, standardBlock(kData)}));
    EXPECT_EQ(w.blocks.size(), 1u);
    EXPECT_EQ(w.last.status, StepStatus::unknownKind);
  }
}

TEST(TzxReader, theSignatureDecidesTheFormatAndNeedsItsVersion) {
  Walk w = walk(fileHeader());
  EXPECT_TRUE(w.blocks.empty());
  EXPECT_EQ(w.last.status, StepStatus::end);

  Bytes withoutMinor = fileHeader();
  withoutMinor.pop_back();
  EXPECT_EQ(walk(withoutMinor).last.status, StepStatus::cutShort);

  // Without the end-of-file byte it is a .TAP whose first length word is "ZX".
  Bytes notTzx = {'Z', 'X', 'T', 'a', 'p', 'e', '!', 0x1B, 1, 20};
  w = walk(notTzx);
  EXPECT_EQ(w.last.status, StepStatus::cutShort);
  EXPECT_EQ(w.last.declaredLength, 0x585Au);
}

TEST(TapReader, blocksFollowTheirLengthWords) {
  Bytes file = {5, 0};
  add(file, kData);
  add(file, {2, 0, 255, 255});
  Walk w = walk(file);
  ASSERT_EQ(w.blocks.size(), 2u);
  EXPECT_EQ(w.blocks[0], kData);
  EXPECT_EQ(w.blocks[1], (Bytes{255, 255}));
  EXPECT_EQ(w.last.status, StepStatus::end);

  w = walk({7});
  EXPECT_EQ(w.last.status, StepStatus::cutShort);
  EXPECT_EQ(w.last.declaredLength, 0u);
  w = walk({9, 0, 255, 1});
  EXPECT_EQ(w.last.status, StepStatus::cutShort);
  EXPECT_EQ(w.last.declaredLength, 9u);
  EXPECT_EQ(walk({}).last.status, StepStatus::end);
}

// The words behind CASLST's message: where the reader stopped and why.
TEST(TapeReader, stopNamesTheBlockItsOffsetAndTheBytesMissing) {
  const Bytes header = fileHeader();  // signature and version: 10 bytes
  const struct {
    const char* name;
    Bytes file;
    std::string reason;
  } cases[] = {
      {"tapLengthWordCut", {2, 0, 0xFF, 0xFF, 7}, "the file ends 1 byte short of the block at offset 4"},
      {"tapBodyCut", {5, 0, 0xFF, 1}, "the file ends 3 bytes short of the block at offset 0"},
      {"tzxHeaderCut", {'Z', 'X', 'T', 'a', 'p', 'e', '!', 0x1A, 1}, "the file ends 1 byte short of the TZX header"},
      // Id 0x10, pause word, length word 5, then only the flag.
      {"tzxDataCut", join({header, {0x10, 0, 0, 5, 0, 0xFF}}),
       "the file ends 4 bytes short of TZX block 0x10 at offset 10"},
      // Id 0x12 (pure tone) needs four bytes after its id; two are there.
      {"tzxFixedPartCut", join({header, {0x12, 1, 2}}), "the file ends 2 bytes short of TZX block 0x12 at offset 10"},
      {"tzxUnknownId", join({header, {0x41}}), "unknown TZX block id 0x41 at offset 10"},
      {"tapEnd", {2, 0, 0xFF, 0xFF}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TapeReader reader = openTape(c.file);
    TapeStep step = nextBlock(reader);
    while (step.status == StepStatus::block) step = nextBlock(reader);
    EXPECT_EQ(step.stop.reason, c.reason);
  }
}

}  // namespace
}  // namespace zx::tape
