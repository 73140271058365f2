#include "caslst/variables_lister.h"

#include <gtest/gtest.h>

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
  std::string pending;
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
      {"charArray", charArray(), "ARY c$(2,2)=\"A\",\"B\",\"C\",\"D\"\n\n", ""},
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
    EXPECT_EQ(listing.state.pending, c.pending);
  }
}

TEST(VariablesLister, emptyAreaWritesNothing) {
  test::Listing listing;
  listVariables(listing.state, {});
  EXPECT_EQ(listing.text(), "");
}

}  // namespace
}  // namespace zx::caslst
