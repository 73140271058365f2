// SPDX-License-Identifier: GPL-3.0-or-later
// The texts of a .TZX's archive info blocks, and where reading them stops.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/tzx_blocks.h"
#include "tape/tzx.h"

namespace zx::tape {
namespace {

using namespace zx::test::tzx;

std::vector<std::pair<unsigned, std::string>> textsOf(const Bytes& file) {
  std::vector<std::pair<unsigned, std::string>> texts;
  for (const ArchiveText& t : tzxArchiveInfo(file)) texts.emplace_back(t.id, std::string(t.text.begin(), t.text.end()));
  return texts;
}

Bytes tzx(std::initializer_list<Bytes> blocks) {
  Bytes file = fileHeader();
  for (const Bytes& b : blocks) add(file, b);
  return file;
}

// An info block whose count says 3 but that holds two texts.
Bytes overcountedInfo() {
  Bytes b = archiveInfoBlock({{0x00, "Game"}, {0x03, "1984"}});
  b[3] = 3;  // id, length word, then the count
  return b;
}

// An info block whose second text claims 9 bytes where 2 are left.
Bytes cutText() {
  Bytes b = archiveInfoBlock({{0x00, "Game"}, {0x01, "Co"}});
  b[b.size() - 3] = 9;
  return b;
}

TEST(TzxArchiveInfo, textsInFileOrderUpToWhatTheBlocksHold) {
  using Texts = std::vector<std::pair<unsigned, std::string>>;
  const Bytes data = standardBlock(blockData(255, {1, 2}));
  struct Case {
    const char* name;
    Bytes file;
    Texts expected;
  } cases[] = {
      {"betweenDataBlocksAndOfTwoBlocks",
       tzx({data, archiveInfoBlock({{0x00, "Game"}, {0xFF, "note"}}), data, archiveInfoBlock({{0x02, "Me"}})}),
       {{0x00, "Game"}, {0xFF, "note"}, {0x02, "Me"}}},
      {"aCountAboveTheTextsStopsAtTheBlocksEnd", tzx({overcountedInfo()}), {{0x00, "Game"}, {0x03, "1984"}}},
      {"aTextLongerThanTheRestEndsTheBlocksTexts", tzx({cutText(), archiveInfoBlock({{0x02, "Me"}})}),
       {{0x00, "Game"}, {0x02, "Me"}}},
      {"nothingBehindABlockTheFileCuts", [&] {
         Bytes file = tzx({data, archiveInfoBlock({{0x00, "Game"}})});
         file.resize(file.size() - 2);
         return file;
       }(), {}},
      {"nothingBehindAnUndefinedId", tzx({Bytes{0x05}, archiveInfoBlock({{0x00, "Game"}})}), {}},
      {"aFileShorterThanItsHeader", Bytes{'Z', 'X', 'T'}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(textsOf(c.file), c.expected);
  }
}

}  // namespace
}  // namespace zx::tape
