// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "common/console.h"

namespace zx {
namespace {

TEST(Cp437ToUtf8, convertsUmlautsAndBoxLinesAndKeepsTheBell) {
  EXPECT_EQ(cp437ToUtf8("\x81\x84\x07"), "\xC3\xBC\xC3\xA4\x07");
  EXPECT_EQ(cp437ToUtf8("\xB3\xC4\xD9"), "\xE2\x94\x82\xE2\x94\x80\xE2\x94\x98");
}

TEST(Cp437ToUtf8, passesAFileNameInUtf8ThroughAsItCame) {
  // "Datei zürich.SEM geschrieben." with the name as typed on a UTF-8 system.
  EXPECT_EQ(cp437ToUtf8("Datei z\xC3\xBCrich.SEM geschrieben."), "Datei z\xC3\xBCrich.SEM geschrieben.");
  EXPECT_EQ(cp437ToUtf8("\xE2\x82\xAC\xF0\x9F\x98\x80"), "\xE2\x82\xAC\xF0\x9F\x98\x80");
  // Not UTF-8: a lead byte without its continuation, an overlong form, a surrogate.
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"\xC4\xD9", "\xE2\x94\x80\xE2\x94\x98"},                  // ─┘
      {"\xC3", "\xE2\x94\x9C"},                                      // ├ at the end
      {"\xC0\x81", "\xE2\x94\x94\xC3\xBC"},                         // └ü
      {"\xED\xA0\x80", "\xCF\x86\xC3\xA1\xC3\x87"},                // φáÇ
      {"\xE1" "e", "\xC3\x9F" "e"},                                    // ße
  };
  for (const Case& c : cases) EXPECT_EQ(cp437ToUtf8(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace zx
