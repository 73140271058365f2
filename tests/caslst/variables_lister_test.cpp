// SPDX-License-Identifier: GPL-3.0-or-later
#include "caslst/variables_lister.h"

#include <gtest/gtest.h>

#include "caslst/lister.h"
#include "limited_sink.h"
#include "listing_fixture.h"

namespace zx::caslst {
namespace {

using test::add;
using test::addWord;
using test::Bytes;

Bytes number(int value) { return test::smallInteger(value); }
const Bytes kTwoAndAHalf = {130, 0x20, 0, 0, 0};

struct VariableCase {
  const char* name;
  Bytes area;
  std::string listing;
  std::string message;
};

Bytes stringHello() {
  Bytes v = {0x41};  // a$
  addWord(v, 5);
  add(v, "HELLO");
  return v;
}

Bytes numberArray(unsigned total) {
  Bytes v = {0x82};  // b()
  addWord(v, total);
  add(v, {2});
  addWord(v, 2);
  addWord(v, 3);
  for (int i = 0; i < 6; ++i) add(v, {0, 0, 0, 0, 0});
  return v;
}

Bytes charArray() {
  Bytes v = {0xC3};  // c$()
  addWord(v, 1 + 4 + 4);
  add(v, {2});
  addWord(v, 2);
  addWord(v, 2);
  add(v, "ABCD");
  return v;
}

Bytes forLoop() {
  Bytes v = {0xE9};  // i
  for (int x : {1, 10, 1}) {
    Bytes n = number(x);
    v.insert(v.end(), n.begin(), n.end());
  }
  addWord(v, 20);
  add(v, {2});
  return v;
}

// Dimensions whose product overflows an int: the count wraps at 16 bits
// (47031 * 47031 mod 65536 = 9425 elements), more than the data holds.
Bytes hugeCharArray() {
  Bytes v = {0xC3};  // c$()
  addWord(v, 1 + 4);
  add(v, {2});
  addWord(v, 47031);
  addWord(v, 47031);
  return v;
}

// b(count) of the integers 0, 1, ...; total and data as given, bytes past the
// data cut off.
Bytes countingArray(unsigned count, unsigned total, std::size_t cutBytes = 0) {
  Bytes v = {0x82};  // b()
  addWord(v, total);
  add(v, {1});
  addWord(v, count);
  for (unsigned i = 0; i < count; ++i) add(v, number(static_cast<int>(i)));
  v.resize(v.size() - cutBytes);
  return v;
}
constexpr unsigned kCountingTotal = 1 + 2;  // and five bytes an element

std::vector<VariableCase> variableCases() {
  Bytes x = {0x78};
  Bytes five = number(5);
  x.insert(x.end(), five.begin(), five.end());
  Bytes total = {0xB4, 'o', 't', 'a', 'l' | 0x80};
  total.insert(total.end(), kTwoAndAHalf.begin(), kTwoAndAHalf.end());
  Bytes a1 = {0xA1, '1' | 0x80};
  a1.insert(a1.end(), five.begin(), five.end());
  Bytes mixedCase = {0xA1, 'B', 'c' | 0x80};
  mixedCase.insert(mixedCase.end(), five.begin(), five.end());
  Bytes badName = {0xA1, '_' | 0x80};
  badName.insert(badName.end(), five.begin(), five.end());
  Bytes keywordString = {0x41, 2, 0, 245, 13};
  Bytes shortString = {0x41, 9, 0, 'A'};
  Bytes badFormInside = countingArray(20, kCountingTotal + 20 * 5);
  badFormInside[6 + 5 * 5 + 1] = 1;  // element 5's sign byte neither 0 nor 255
  Bytes keywordBetween = {0xC3};       // c$(3)
  addWord(keywordBetween, 1 + 2 + 3);
  add(keywordBetween, {1, 3, 0, 'A', 245, 'B'});
  Bytes forLoopCut = forLoop();
  forLoopCut.pop_back();  // no statement byte
  return {
      {"string", stringHello(), "VAR a$=\"HELLO\"\n\n", ""},
      {"number", x, "VAR x=5\n\n", ""},
      {"longName", total, "VAR total=2.5\n\n", ""},
      {"longNameWithDigit", a1, "VAR a1=5\n\n", ""},
      {"longNameKeepsLetterCase", mixedCase, "VAR aBc=5\n\n", ""},
      {"longNameWithOtherCharacter", badName, "VAR a\n", "Error in variable data!"},
      {"numberArray", numberArray(35), "ARY b(2,3)=0,0,0,0,0,0 \n\n", ""},
      {"numberArrayTotalOneTooLarge", numberArray(36), "ARY b(2,3)=0,0,0,0,0,0 \n\n", "Error in variable data!"},
      {"numberArrayStopsAtABadIntegerFormInsideABatch", badFormInside, "ARY b(20)=0,1,2,3,4,\n",
       "Error in variable data!"},
      {"numberArrayDataEndsInsideAnElement", countingArray(3, kCountingTotal + 3 * 5, 2), "ARY b(3)=0,1,\n",
       "Error in variable data!"},
      {"numberArrayTotalEndsInsideAnElement", countingArray(3, kCountingTotal + 2 * 5 + 2), "ARY b(3)=0,1,2\n",
       "Error in variable data!"},
      {"charArray", charArray(), "ARY c$(2,2)=\"A\",\"B\",\"C\",\"D\"\n\n", ""},
      {"charArrayKeywordBetweenCharacters", keywordBetween, "ARY c$(3)=\"A\",\" PRINT \",\"B\"\n\n", ""},
      {"charArrayElementCountWrapsAt16Bits", hugeCharArray(), "ARY c$(47031,47031)=\"\n",
       "Error in variable data!"},
      {"forLoop", forLoop(), "VAR i=1 (TO 10 STEP 1 IN LINE 20:2)\n\n", ""},
      {"forLoopCutBeforeItsStatement", forLoopCut, "VAR i=1 (TO 10 STEP 1 IN LINE \n", "Error in variable data!"},
      {"kindBitsZero", {0x01, 0, 0, 0, 0, 0}, "\n", "Error in variable data!"},
      {"letterBitsZero", {128, 0, 0}, "\n", "Error in variable data!"},
      {"letterBits27", {0x60 | 27, 0, 0, 5, 0, 0}, "\n", "Error in variable data!"},
      {"stringWithKeywordAndControl", keywordString, "VAR a$=\" PRINT \xA8\"\n\n", ""},
      {"stringCutShort", shortString, "VAR a$=\"A\n", "Error in variable data!"},
      {"twoVariables", test::concat({stringHello(), x}), "VAR a$=\"HELLO\"\nVAR x=5\n\n", ""},
      {"stopsAtTheFirstBadVariable", test::concat({x, {0x01}, x}), "VAR x=5\n\n", "Error in variable data!"},
  };
}

TEST(VariablesLister, everyKindListsOnItsOwnLine) {
  for (const VariableCase& c : variableCases()) {
    SCOPED_TRACE(c.name);
    test::Listing listing;
    listVariables(listing.state, c.area);
    EXPECT_EQ(listing.text(), c.listing);
    EXPECT_EQ(listing.state.message, c.message);
  }
}

// Elements go into the buffer in batches while they fit and one at a time
// near its end; every buffer size must give the listing of the large one.
TEST(VariablesLister, arraysListTheSameThroughEveryBufferSize) {
  Bytes numbers = {0x82};  // b(40): integers, fractions, negative and large numbers
  addWord(numbers, 1 + 2 + 40 * 5);
  add(numbers, {1});
  addWord(numbers, 40);
  for (int i = 0; i < 40; ++i) {
    const auto k = static_cast<std::uint8_t>(i);
    const Bytes fraction = {static_cast<std::uint8_t>(100 + 3 * i), k, 0x9B, k, 0x5D};
    add(numbers, i % 4 == 0 ? number(i * 1000 - 9000) : fraction);
  }
  Bytes characters = {0xC3};  // c$(40): letters, graphics, UDGs, controls and keywords
  addWord(characters, 1 + 2 + 40);
  add(characters, {1, 40, 0});
  for (int i = 0; i < 40; ++i) characters.push_back(static_cast<std::uint8_t>(i % 5 == 4 ? 200 + i : 20 + 6 * i));
  const Bytes area = test::concat({numbers, characters});
  for (std::uint8_t bits : {0, 0x20, 0x10}) {  // as they stand, G, W
    test::Listing whole(test::listerOptionsOf(bits));
    listVariables(whole.state, area);
    const std::string text = whole.text();
    for (std::size_t size = 1; size <= text.size(); ++size) {
      MemorySink sink;
      ListingWriter writer(sink, size);
      ListingState state(test::listerOptionsOf(bits), writer);
      listVariables(state, area);
      writer.flush();
      ASSERT_EQ(sink.bytes(), text) << "buffer of " << size;
    }
  }
}

// A long array's line goes out in pieces, and the blank line behind the area
// may be what hands the buffer on: a refusal at any byte ends with the message.
TEST(VariablesLister, aRefusedWriteAtAnyByteEndsWithItsMessage) {
  Bytes numbers = {0x82};  // b(600): more text than a piece
  addWord(numbers, 1 + 2 + 600 * 5);
  add(numbers, {1});
  addWord(numbers, 600);
  for (int i = 0; i < 600; ++i) add(numbers, number(12345));
  const Bytes area = test::concat({stringHello(), numbers});
  test::Listing whole;
  listVariables(whole.state, area);
  const std::string text = whole.text();
  std::string elements;
  for (int i = 0; i < 599; ++i) elements += "12345,";
  ASSERT_EQ(text, "VAR a$=\"HELLO\"\nARY b(600)=" + elements + "12345 \n\n");
  for (std::size_t bufferSize : {std::size_t{8}, kListingBufferSize}) {
    for (std::size_t room = 0; room < text.size(); ++room) {
      test::LimitedSink sink(room);
      ListingWriter writer(sink, bufferSize);
      ListingState state({}, writer);
      listVariables(state, area);
      EXPECT_TRUE(finishListing(state)) << room;
      EXPECT_EQ(sink.bytes(), text.substr(0, room)) << room;
      EXPECT_EQ(state.message, kCannotWrite) << "buffer of " << bufferSize << ", room " << room;
    }
  }
}

TEST(VariablesLister, emptyAreaWritesNothing) {
  test::Listing listing;
  listVariables(listing.state, {});
  EXPECT_EQ(listing.text(), "");
}

}  // namespace
}  // namespace zx::caslst
