// SPDX-License-Identifier: GPL-3.0-or-later
#include "caslst/basic_lister.h"

#include <gtest/gtest.h>

#include "caslst/lister.h"
#include "listing_fixture.h"

namespace zx::caslst {
namespace {

using test::add;
using test::basicLine;
using test::Bytes;
using test::textOf;

// Digits followed by the hidden five-byte form.
Bytes literal(std::string_view digits, int value) {
  Bytes b(digits.begin(), digits.end());
  b.push_back(14);
  Bytes n = test::smallInteger(value);
  b.insert(b.end(), n.begin(), n.end());
  return b;
}

Bytes join(std::initializer_list<Bytes> parts) { return test::concat(parts); }

struct LineCase {
  const char* name;
  Bytes program;
  std::string listing;
};

std::vector<LineCase> lineCases() {
  return {
      {"printString", basicLine(10, join({{245}, test::bytesOf("\"HELLO\"")})), "  10 PRINT \"HELLO\"\n"},
      {"ifThenGoTo",
       basicLine(20, join({{250}, test::bytesOf("A="), literal("1", 1), {203, 236}, literal("10", 10)})),
       "  20 IF A=1 THEN GO TO 10\n"},
      {"functionWithoutBlank", basicLine(30, join({{241}, test::bytesOf("x="), {165}, test::bytesOf("*"),
                                                   literal("10", 10)})),
       "  30 LET x=RND*10\n"},
      {"comparisonAndOr", basicLine(50, join({{250}, test::bytesOf("a"), {199}, test::bytesOf("b"), {197},
                                              test::bytesOf("c"), {203, 226}})),
       "  50 IF a<=b OR c THEN STOP \n"},
      {"lineNumberZero", basicLine(0, {226}), "   0 STOP \n"},
      {"twoDigitLineNumber", basicLine(99, {226}), "  99 STOP \n"},
      {"threeDigitLineNumber", basicLine(100, {226}), " 100 STOP \n"},
      {"threeDigitLineNumberWithZeros", basicLine(909, {226}), " 909 STOP \n"},
      {"fourDigitLineNumberWithZeros", basicLine(1000, {226}), "1000 STOP \n"},
      {"fourDigitLineNumber", basicLine(9999, {226}), "9999 STOP \n"},
      {"fiveDigitLineNumber", basicLine(10000, {226}), "10000 STOP \n"},
      {"largestLineNumber", basicLine(16383, {226}), "16383 STOP \n"},
      {"inkPairLeftOut", basicLine(10, join({{245}, test::bytesOf("\""), {16, 2}, test::bytesOf("R\"")})),
       "  10 PRINT \"R\"\n"},
      {"inkWithBadParameterShown", basicLine(10, join({{245}, test::bytesOf("\""), {16, 9}, test::bytesOf("\"")})),
       "  10 PRINT \"" + textOf({168, 168}) + "\"\n"},
      {"brightPairLeftOut", basicLine(10, {18, 1, 'A'}), "  10A\n"},
      {"flashWithTwoShown", basicLine(10, {18, 2}), "  10" + textOf({168, 168}) + "\n"},
      {"cursorCodesWritten", basicLine(10, {8, 9}), "  10" + textOf({168, 168}) + "\n"},
      {"enterOnly", basicLine(10, {}), "  10\n"},
      {"twoLines", join({basicLine(1, {226}), basicLine(2, {254})}), "   1 STOP \n   2 RETURN \n"},
      {"keywordAfterBlankGetsNoSecond", basicLine(5, {' ', 226}), "   5 STOP \n"},
  };
}

TEST(BasicLister, linesListAsTheSpectrumShowsThem) {
  for (const LineCase& c : lineCases()) {
    SCOPED_TRACE(c.name);
    test::Listing listing;
    listBasicProgram(listing.state, c.program);
    EXPECT_EQ(listing.text(), c.listing);
    EXPECT_EQ(listing.state.message, "");
  }
}

TEST(BasicLister, programEndingInsideALineEndsItsOutputLine) {
  Bytes program = basicLine(10, {245, 'A', 'B'});
  program.resize(program.size() - 2);  // cut: "A" is the last byte there
  test::Listing listing;
  listBasicProgram(listing.state, program);
  EXPECT_EQ(listing.text(), "  10 PRINT A\n");
  EXPECT_EQ(listing.state.message, "");
}

TEST(BasicLister, emptyProgramWritesNothing) {
  test::Listing listing;
  listBasicProgram(listing.state, {});
  EXPECT_EQ(listing.text(), "");
}

TEST(BasicLister, numberMarkerPastTheLineEndStaysInsideTheLine) {
  // Line 10 claims 4 text bytes: PRINT, "1", a marker that would take 6, ENTER.
  Bytes program = {0, 10, 4, 0, 245, '1', 14, 13};
  add(program, basicLine(20, {226}));
  test::Listing listing;
  listBasicProgram(listing.state, program);
  EXPECT_EQ(listing.text(), "  10 PRINT 1\n  20 STOP \n");
}

TEST(BasicLister, controlPairTakingTheEnterEndsTheLine) {
  // INK 0 as the line's last two bytes: no ENTER is left to step over.
  Bytes program = {0, 10, 2, 0, 16, 0};
  add(program, basicLine(20, {226}));
  test::Listing listing;
  listBasicProgram(listing.state, program);
  EXPECT_EQ(listing.text(), "  10\n  20 STOP \n");
}

TEST(BasicLister, lineOfLengthZeroTakesNoByteOfTheNextLine) {
  Bytes program = {0, 10, 0, 0};  // line 10, no text and no ENTER
  add(program, basicLine(20, {226}));
  test::Listing listing;
  listBasicProgram(listing.state, program);
  EXPECT_EQ(listing.text(), "  10\n  20 STOP \n");
}

// Items go into the writer's buffer in place; a write the sink refuses, at any
// byte of any item, stops the listing there with the message.
TEST(BasicLister, aRefusedWriteAtAnyByteStopsTheListingWithItsMessage) {
  const Bytes program = join({basicLine(10, join({{245}, test::bytesOf("\"A"), {144, 16, 9}, literal("1", 1)})),
                              basicLine(20, {203, 'x', 8, 226})});
  test::Listing whole;
  listBasicProgram(whole.state, program);
  const std::string listing = whole.text();
  ASSERT_EQ(listing, "  10 PRINT \"A" + textOf({176, 168, 168}) + "1\n  20 THEN x" + textOf({168}) + " STOP \n");
  for (std::size_t room = 0; room < listing.size(); ++room) {
    test::LimitedSink sink(room);
    ListingWriter writer(sink, 8);  // shorter than a line: handed on inside items
    ListingState state({}, writer);
    listBasicProgram(state, program);
    EXPECT_TRUE(finishListing(state)) << room;
    EXPECT_EQ(sink.bytes(), listing.substr(0, room)) << room;
    EXPECT_EQ(state.message, "Cannot write to output file!") << room;
  }
}

// A line is written without a question per item once the buffer holds its
// widest form: keywords at their longest and characters of three UTF-8 bytes.
// Every buffer size, past that room too, gives the same listing.
TEST(BasicLister, widestLinesListTheSameThroughEveryBufferSize) {
  const Bytes program = join({basicLine(10, {'x', 249, 'x', 249, 143, 143, 143, 164, 249, 14, 0, 0, 1, 0, 0}),
                              basicLine(20, {143, 143, 143, 143, 143, 143, 143, 143})});
  ListerOptions utf8;
  utf8.utf8 = true;
  test::Listing whole(utf8);
  listBasicProgram(whole.state, program);
  const std::string listing = whole.text();
  ASSERT_EQ(listing, "  10x RANDOMIZE x RANDOMIZE \u2588\u2588\u2588\u24CA RANDOMIZE \n"
                     "  20\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\n");
  for (std::size_t size = 1; size <= 4 * listing.size(); ++size) {
    MemorySink sink;
    ListingWriter writer(sink, size);
    ListingState state(utf8, writer);
    listBasicProgram(state, program);
    ASSERT_FALSE(finishListing(state)) << size;  // nothing to report
    ASSERT_EQ(sink.bytes(), listing) << size;
  }
}

}  // namespace
}  // namespace zx::caslst
