// SPDX-License-Identifier: GPL-3.0-or-later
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
  EXPECT_EQ(state.message, "Cannot write to output file!");
}

// Codes 128 to 255 under U.
const char* const kHighCodes[128] = {
    // 128 to 143: block graphics, by their quadrants
    " ", "▝", "▘", "▀", "▗", "▐", "▚", "▜", "▖", "▞", "▌", "▛", "▄", "▟", "▙", "█",
    // 144 to 164: the user-defined graphics A to U
    "Ⓐ", "Ⓑ", "Ⓒ", "Ⓓ", "Ⓔ", "Ⓕ", "Ⓖ", "Ⓗ", "Ⓘ", "Ⓙ", "Ⓚ", "Ⓛ", "Ⓜ", "Ⓝ", "Ⓞ", "Ⓟ",
    "Ⓠ", "Ⓡ", "Ⓢ", "Ⓣ", "Ⓤ",
    // 165 to 255: the code page 437 character of the byte
    "Ñ", "ª", "º", "¿", "⌐", "¬", "½", "¼", "¡", "«", "»", "░", "▒", "▓", "│", "┤",
    "╡", "╢", "╖", "╕", "╣", "║", "╗", "╝", "╜", "╛", "┐", "└", "┴", "┬", "├", "─",
    "┼", "╞", "╟", "╚", "╔", "╩", "╦", "╠", "═", "╬", "╧", "╨", "╤", "╥", "╙", "╘",
    "╒", "╓", "╫", "╪", "┘", "┌", "█", "▄", "▌", "▐", "▀", "α", "ß", "Γ", "π", "Σ",
    "σ", "µ", "τ", "Φ", "Θ", "Ω", "δ", "∞", "φ", "ε", "∩", "≡", "±", "≥", "≤", "⌠",
    "⌡", "÷", "≈", "°", "∙", "·", "√", "ⁿ", "²", "■", "\u00A0",
};

std::string expectedUtf8(int code) {
  if (code < 32) return "¿";
  if (code == 96) return "£";
  if (code == 127) return "©";
  if (code < 128) return std::string(1, static_cast<char>(code));
  return kHighCodes[code - 128];
}

TEST(Utf8Characters, everySpectrumCodeThroughU) {
  ListerOptions u;
  u.utf8 = true;
  ListerOptions withGraphics = u;
  withGraphics.graphics = true;
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    EXPECT_EQ(mapped(code, u), expectedUtf8(code));
    EXPECT_EQ(mapped(code, withGraphics), expectedUtf8(code));  // G has no effect under U
  }
}

TEST(Utf8Characters, windowsWinsOverU) {
  ListerOptions both;
  both.utf8 = true;
  both.windows = true;
  EXPECT_EQ(mapped(96, both), textOf({163}));
  EXPECT_EQ(mapped(134, both), textOf({135}));
  EXPECT_EQ(mapped(200, both), textOf({200}));
  EXPECT_FALSE(both.writesUtf8());
}

TEST(Utf8Characters, codesPastTheUdgsAreMappedInStrings) {
  ListerOptions u;
  u.utf8 = true;
  test::Listing listing(u);
  EXPECT_TRUE(writeSpectrumText(listing.state, textOf({'A', 165, 255})));
  EXPECT_EQ(listing.text(), "AÑ\u00A0");
}

}  // namespace
}  // namespace zx::caslst
