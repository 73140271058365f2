// SPDX-License-Identifier: GPL-3.0-or-later
#include "spectrum/basic_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace zx {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kPrint = 245;
constexpr std::uint8_t kThen = 203;
constexpr std::uint8_t kStop = 226;
constexpr std::uint8_t kRnd = 165;

constexpr BasicLineRules kLister{};  // CASLST's rules
constexpr BasicLineRules kViewer{true, LineEnd::byteAfterText, KeywordSet::spectrum48};
constexpr BasicLineRules kViewerCodesShown{false, LineEnd::byteAfterText, KeywordSet::spectrum48};
// The zmakebas text's: every byte of a line in its items.
constexpr BasicLineRules kEveryByte{true, LineEnd::atLengthEveryByte, KeywordSet::spectrum48, true};

// A line as the Spectrum keeps it: number high byte first, length, text, ENTER.
Bytes line(std::uint16_t number, const Bytes& text) {
  const std::size_t length = text.size() + 1;
  Bytes b(4 + text.size() + 1);
  b[0] = static_cast<std::uint8_t>(number >> 8);
  b[1] = static_cast<std::uint8_t>(number & 0xFF);
  b[2] = static_cast<std::uint8_t>(length & 0xFF);
  b[3] = static_cast<std::uint8_t>(length >> 8);
  std::copy(text.begin(), text.end(), b.begin() + 4);
  b.back() = 13;
  return b;
}

Bytes join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// Every item in a short form: 'c' characters, 'k' a keyword with its blank
// in front where the listing sets one, 'i' a colour pair, 'x' a control, 'n'
// a hidden number's value (or "n?" and the bytes a cut one kept); each line
// closed by '|' (or "cut|"), then '@' and the bytes the lines took.
std::string trace(const Bytes& area, BasicLineRules rules) {
  const BasicProgram program = decodeBasicProgram(area, rules);
  std::string out;
  for (const BasicLine& line : program.lines) {
    out += std::to_string(line.number) + ":";
    for (const BasicItem& item : line.items) {
      switch (item.kind) {
        case BasicItemKind::characters:
          out.append("c'").append(item.bytes.begin(), item.bytes.end()).append("'");
          break;
        case BasicItemKind::keyword:
          out.append("k'").append(item.blankBefore ? " " : "").append(tokenText(item.code, rules.keywords)).append("'");
          break;
        case BasicItemKind::colour:
          out.append("i").append(std::to_string(item.code)).append(",").append(std::to_string(item.parameter));
          break;
        case BasicItemKind::control:
          out.append("x").append(std::to_string(item.code));
          for (const std::uint8_t b : item.bytes) out.append(",").append(std::to_string(b));
          break;
        case BasicItemKind::number:
          out.append(item.numberValid ? "n" + numberText(item.value) : "n?" + std::to_string(item.bytes.size()));
          break;
      }
    }
    out += line.cut ? "cut|" : "|";
  }
  return out + "@" + std::to_string(program.end);
}

struct DecodeCase {
  const char* name;
  Bytes area;
  BasicLineRules rules;
  std::string expected;
};

TEST(BasicProgramDecoder, yieldsWhatEachLineHolds) {
  const Bytes five = {'5', 14, 0, 0, 5, 0, 0};  // digit, marker, five-byte form
  const DecodeCase cases[] = {
      {"keywordsGetTheirBlanks", line(10, {kPrint, 'A', kThen, kStop}), kLister,
       "10:k' PRINT 'c'A'k' THEN 'k'STOP '|@9"},
      {"functionTakesNoBlank", line(30, {'x', '=', kRnd}), kLister, "30:c'x='k'RND'|@8"},
      {"hiddenNumberSkipped", line(10, join({five, {'+'}, five})), kLister, "10:c'5'n5c'+5'n5|@20"},
      {"controlCharactersJoinTheRun", line(10, {'A', 13, 7, 96, 144, 21, 1}), kLister,
       "10:c'A\r\a`\x90\x15\x01'|@12"},
      {"colourPairInRange", line(10, {16, 7, 18, 1, 'A'}), kLister, "10:i16,7i18,1c'A'|@10"},
      {"colourParameterOutOfRangeIsNextByte", line(10, {16, 9, 19, 2}), kLister, "10:x16x9x19c'\x02'|@9"},
      {"colourCodesShownWhenNotObeyed", line(10, {16, 2, 20, 1}), kViewerCodesShown,
       "10:x16c'\x02'x20c'\x01'|@9"},
      {"cursorCodes", line(10, {8, 'A', 9}), kLister, "10:x8c'A'x9|@8"},
      {"enterOnly", line(10, {}), kViewer, "10:|@5"},
      {"twoLines", join({line(1, {kStop}), line(2, {'A'})}), kLister, "1:k' STOP '|2:c'A'|@12"},
      {"blankAfterBlankNotDoubled", line(5, {' ', kStop}), kLister, "5:c' 'k'STOP '|@7"},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(trace(c.area, c.rules), c.expected);
  }
}

// Where the line's length and its codes disagree, the two tools' rules part.
TEST(BasicProgramDecoder, lineEndRuleDecidesWhereAMalformedLineEnds) {
  const Bytes next = line(20, {kStop});
  const DecodeCase cases[] = {
      // Length 4: PRINT, "1", a marker that would take 6, ENTER: the length
      // cuts the stored form, or it takes its six bytes whatever the length.
      {"markerPastLengthAtLength", join({{0, 10, 4, 0, kPrint, '1', 14, 13}, next}), kLister,
       "10:k' PRINT 'c'1'n?1|20:k' STOP '|@14"},
      {"markerPastLengthTakesSixThenOne", join({{0, 10, 4, 0, kPrint, '1', 14, 1, 2, 3, 4, 5, 13}, next}),
       kViewer, "10:k' PRINT 'c'1'n0|20:k' STOP '|@19"},
      // Length 0: no text and no ENTER.
      {"lengthZeroAtLength", join({{0, 10, 0, 0}, next}), kLister, "10:|20:k' STOP '|@10"},
      {"lengthZeroStepsOverOneByte", join({{0, 10, 0, 0, 13}, next}), kViewer, "10:|20:k' STOP '|@11"},
      // INK 0 as the line's last two bytes takes the ENTER's place.
      {"pairTakingTheEnterAtLength", join({{0, 10, 2, 0, 16, 0}, next}), kLister, "10:i16,0|20:k' STOP '|@12"},
      {"pairTakingTheEnterThenOneMore", join({{0, 10, 2, 0, 16, 0, 13}, next}), kViewer,
       "10:i16,0|20:k' STOP '|@13"},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(trace(c.area, c.rules), c.expected);
  }
}

// For a writer that must give every byte back: INK to TAB take their
// parameters whatever they hold, and the text runs to the length's end.
TEST(BasicProgramDecoder, everyByteRulesKeepEachByteOfTheLineInItsItems) {
  const Bytes next = line(20, {kStop});
  const DecodeCase cases[] = {
      {"parametersWhateverTheyHold", line(10, {16, 9, 22, '"', 200, 21, 14, 'A'}), kEveryByte,
       "10:x16,9x22,34,200x21,14c'A'|@13"},
      {"tabCutByTheText", line(10, {'A', 23, 1}), kEveryByte, "10:c'A'x23,1|@8"},
      {"colourCodeEndingTheText", line(10, {19}), kEveryByte, "10:x19|@6"},
      {"cursorCodesTakeNone", line(10, {8, 9}), kEveryByte, "10:x8x9|@7"},
      // The length's last byte is no ENTER: it is text, and the line ends with it.
      {"lastByteNotAnEnterIsText", join({{0, 10, 3, 0, kPrint, 'A', kStop}, next}), kEveryByte,
       "10:k' PRINT 'c'A'k' STOP '|20:k' STOP '|@13"},
      // A number the text cuts keeps what the text holds; the ENTER stays the line's.
      {"numberCutByTheText", join({line(10, {kPrint, '1', 14, 0, 0}), next}), kEveryByte,
       "10:k' PRINT 'c'1'n?2|20:k' STOP '|@16"},
      {"numberCutByALengthWithoutEnter", join({{0, 10, 3, 0, '1', 14, 0}, next}), kEveryByte,
       "10:c'1'n?1|20:k' STOP '|@13"},
      {"lengthZero", join({{0, 10, 0, 0}, next}), kEveryByte, "10:|20:k' STOP '|@10"},
      {"cutByTheArea", {0, 10, 9, 0, kPrint, 16}, kEveryByte, "10:k' PRINT 'x16cut|@6"},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(trace(c.area, c.rules), c.expected);
  }
  // Whether the length's last byte is the ENTER, under every rule.
  for (const BasicLineRules& rules : {kLister, kViewer, kEveryByte}) {
    const BasicProgram program =
        decodeBasicProgram(join({line(1, {'A'}), {0, 2, 2, 0, 'A', 'B'}, {0, 3, 1, 0}}), rules);
    ASSERT_EQ(program.lines.size(), 3u);
    EXPECT_TRUE(program.lines[0].endsInEnter);
    EXPECT_FALSE(program.lines[1].endsInEnter);
    EXPECT_FALSE(program.lines[2].endsInEnter);  // cut by the area
  }
}

TEST(BasicProgramDecoder, theAreasEndCutsALineAndEndsTheProgram) {
  const Bytes whole = line(10, {kPrint, 'A', 'B', 14, 0, 0, 1, 0, 0, 16, 2});
  const DecodeCase cases[] = {
      {"cutInACharacterRun", Bytes(whole.begin(), whole.begin() + 6), kLister, "10:k' PRINT 'c'A'cut|@6"},
      {"cutInAHiddenNumber", Bytes(whole.begin(), whole.begin() + 10), kLister, "10:k' PRINT 'c'AB'n?2cut|@10"},
      {"cutBetweenColourAndParameter", Bytes(whole.begin(), whole.begin() + 14), kViewer,
       "10:k' PRINT 'c'AB'n1cut|@14"},
      {"cutBeforeTheEnter", Bytes(whole.begin(), whole.end() - 1), kLister, "10:k' PRINT 'c'AB'n1i16,2cut|@15"},
      {"cutAfterTheHeader", Bytes(whole.begin(), whole.begin() + 4), kViewer, "10:cut|@4"},
      {"headerCutWritesNoLine", join({line(1, {}), {0, 2, 5}}), kLister, "1:|@5"},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(trace(c.area, c.rules), c.expected);
  }
}

TEST(BasicProgramDecoder, aLineNumberAbove16383EndsTheProgramAsTheSpectrumDoes) {
  const Bytes area = join({line(16383, {kStop}), line(16384, {'G', 'A', 'R'}), line(20, {'B'})});
  EXPECT_EQ(trace(area, kLister), "16383:k' STOP '|@6");
  EXPECT_EQ(trace(area, kViewer), "16383:k' STOP '|@6");
  // High byte 255 too: a number the Spectrum never stores.
  EXPECT_EQ(trace(join({line(65535, {'A'})}), kLister), "@0");
}

TEST(BasicProgramDecoder, the128KKeywordSetMakes163And164Tokens) {
  const Bytes area = line(10, {'x', 163, 164, 'a'});
  EXPECT_EQ(trace(area, kLister), "10:c'x\xA3\xA4" "a'|@9");
  const BasicLineRules keywords128{true, LineEnd::atLength, KeywordSet::spectrum128};
  EXPECT_EQ(trace(area, keywords128), "10:c'x'k' SPECTRUM 'k'PLAY 'c'a'|@9");
}

TEST(BasicProgramDecoder, aLineKeepsItsNumberLengthAndPlace) {
  const BasicProgram program = decodeBasicProgram(join({line(1, {kStop}), line(9999, {'A', 'B'})}));
  ASSERT_EQ(program.lines.size(), 2u);
  EXPECT_EQ(program.lines[1].number, 9999);
  EXPECT_EQ(program.lines[1].length, 3);
  EXPECT_EQ(program.lines[1].offset, 6u);
}

}  // namespace
}  // namespace zx
