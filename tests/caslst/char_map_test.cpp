#include "caslst/char_map.h"

#include <gtest/gtest.h>

#include "listing_fixture.h"

namespace zx::caslst {
namespace {

using test::textOf;

struct CharCase {
  int code;
  std::string plain, graphics, windows;  // default, with G, with W
};

const CharCase kCharCases[] = {
    {0, textOf({168}), textOf({168}), textOf({191})},
    {13, textOf({168}), textOf({168}), textOf({191})},
    {31, textOf({168}), textOf({168}), textOf({191})},
    {32, " ", " ", " "},
    {65, "A", "A", "A"},
    {96, textOf({156}), textOf({156}), textOf({163})},
    {126, "~", "~", "~"},
    {127, textOf({155}), textOf({155}), textOf({169})},
    {128, textOf({249}), textOf({249, 249}), textOf({135})},
    {129, textOf({178}), textOf({249, 223}), textOf({135})},
    {131, textOf({223}), textOf({223, 223}), textOf({135})},
    {133, textOf({222}), textOf({249, 219}), textOf({135})},
    {134, textOf({178}), textOf({223, 220}), textOf({135})},
    {138, textOf({221}), textOf({219, 249}), textOf({135})},
    {140, textOf({220}), textOf({220, 220}), textOf({135})},
    {143, textOf({219}), textOf({219, 219}), textOf({135})},
    {144, textOf({176}), textOf({249, 65}), textOf({134})},
    {164, textOf({176}), textOf({249, 85}), textOf({134})},
    {165, textOf({165}), textOf({165}), textOf({165})},
    {255, textOf({255}), textOf({255}), textOf({255})},
};

std::string mapped(int code, ListerOptions options) {
  std::string out;
  appendSpectrumChar(out, static_cast<std::uint8_t>(code), options);
  return out;
}

TEST(SpectrumCharacters, mapToCodePage437GraphicPairsAndWindows) {
  ListerOptions graphics;
  graphics.graphics = true;
  ListerOptions windows;
  windows.windows = true;
  ListerOptions both = windows;
  both.graphics = true;
  for (const CharCase& c : kCharCases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(mapped(c.code, {}), c.plain);
    EXPECT_EQ(mapped(c.code, graphics), c.graphics);
    EXPECT_EQ(mapped(c.code, windows), c.windows);
    EXPECT_EQ(mapped(c.code, both), c.windows);  // G has no effect under W
  }
}

TEST(SpectrumCharacters, poundFiveByDefaultAndUnderWindows) {
  test::Listing plain;
  EXPECT_TRUE(writeSpectrumText(plain.state, textOf({96, 53})));
  EXPECT_EQ(plain.text(), textOf({156, 53}));
  ListerOptions w;
  w.windows = true;
  test::Listing windows(w);
  EXPECT_TRUE(writeSpectrumText(windows.state, textOf({96, 53})));
  EXPECT_EQ(windows.text(), textOf({163, 53}));
}

TEST(SpectrumCharacters, graphicPairsPictureLeftThenRightColumn) {
  EXPECT_EQ(graphicPair(129), textOf({249, 223}));
  EXPECT_EQ(graphicPair(138), textOf({219, 249}));
  EXPECT_EQ(graphicPair(143), textOf({219, 219}));
}

TEST(SpectrumCharacters, failedWriteSetsTheMessage) {
  test::LimitedSink sink(0);
  ListingWriter writer(sink, 1);
  ListingState state({}, writer);
  writer.writeText("x");
  EXPECT_FALSE(writeSpectrumText(state, "AB"));
  EXPECT_EQ(state.pending, "Cannot write to output file!");
}

}  // namespace
}  // namespace zx::caslst
