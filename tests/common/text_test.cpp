// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/text.h"

#include <gtest/gtest.h>

namespace zx {
namespace {

TEST(NumberToText, padsOnTheLeftToTheWidth) {
  EXPECT_EQ(numberToText(0, 4), "   0");
  EXPECT_EQ(numberToText(12345, 2), "12345");
  EXPECT_EQ(numberToText(65535, 0), "65535");
  EXPECT_EQ(numberToText(9999, 4), "9999");
  EXPECT_EQ(numberToText(10, 6), "    10");
}

TEST(Fields, countAndPickBarSeparatedFields) {
  const std::string devices = "CON|AUX|PRN|COMx|LPTx|NUL";
  EXPECT_EQ(nthField(devices, 4), "COMx");
  EXPECT_EQ(nthField(devices, 7), "");
  EXPECT_EQ(nthField(devices, 0), "CON");
  EXPECT_EQ(nthField("A||B", 2), "");
  EXPECT_EQ(fieldCount(""), 1u);
  EXPECT_EQ(fieldCount(devices), 6u);
}

TEST(BoundedText, appendsStopAtTheCapacity) {
  Text full(255, 'x');
  EXPECT_FALSE(appendChar(full, 'y'));
  EXPECT_EQ(full.size(), 255u);

  Text name(75, 'n');
  EXPECT_FALSE(appendText(name, "0123456789", 79));
  EXPECT_EQ(name.substr(75), "0123");
  EXPECT_TRUE(appendText(name, "", 79));
}

TEST(BoundedText, padCutsOrFillsToTheLength) {
  Text longName = "ABCDEFGHIJKL";
  padToLength(longName, 10);
  EXPECT_EQ(longName, "ABCDEFGHIJ");
  Text shortName = "AB";
  padToLength(shortName, 10);
  EXPECT_EQ(shortName, "AB        ");
  Text option = "/P:12";
  deleteLeading(option, 3);
  EXPECT_EQ(option, "12");
  deleteLeading(option, 9);
  EXPECT_EQ(option, "");
}

TEST(TextHelpers, upperCaseTouchesOnlyAToZ) {
  Text t = "a\x84z{";
  upperCase(t);
  EXPECT_EQ(t, "A\x84Z{");
  EXPECT_EQ(stripSpacesCopy(" a b "), "ab");
  EXPECT_EQ(charPosition('.', "C:\\GAMES\\PIC"), 0u);
  EXPECT_EQ(charPosition('.', "A.B"), 2u);
}

}  // namespace
}  // namespace zx
