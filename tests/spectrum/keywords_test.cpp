// SPDX-License-Identifier: GPL-3.0-or-later
#include "spectrum/keywords.h"

#include <gtest/gtest.h>

#include <string>

namespace zx {
namespace {

TEST(TokenText, spellsTokensAndNothingForOtherCodes) {
  const std::pair<int, const char*> cases[] = {
      {165, "RND"}, {255, "COPY "}, {199, "<="}, {206, "DEF FN "}, {211, "OPEN #"},
      {212, "CLOSE #"}, {234, "REM "}, {245, "PRINT "}, {65, ""}, {163, ""}, {164, ""}, {0, ""},
  };
  for (auto [code, text] : cases) EXPECT_EQ(tokenText(static_cast<std::uint8_t>(code)), text) << code;
  EXPECT_EQ(tokenText(163, KeywordSet::spectrum128), "SPECTRUM ");
  EXPECT_EQ(tokenText(164, KeywordSet::spectrum128), "PLAY ");
  EXPECT_EQ(tokenText(162, KeywordSet::spectrum128), "");
}

TEST(TokenText, everyTokenEndsInOneBlankExceptTheEightKnownOnes) {
  int withoutBlank = 0;
  for (int code = 165; code <= 255; ++code) {
    const std::string text(tokenText(static_cast<std::uint8_t>(code)));
    ASSERT_FALSE(text.empty()) << code;
    EXPECT_NE(text.front(), ' ') << code;
    if (text.back() != ' ') ++withoutBlank;
    else EXPECT_NE(text[text.size() - 2], ' ') << code;
  }
  EXPECT_EQ(withoutBlank, 8);
}

TEST(BlankBeforeToken, statementsClausesOrAndUnlessLastIsOne) {
  const struct {
    std::uint8_t code;
    char last;
    bool blank;
  } cases[] = {
      {203, 'a', true},  // THEN
      {203, ' ', false},
      {197, '1', true},  // OR
      {199, 'a', false},  // <=
      {165, 'x', false},  // RND
  };
  for (const auto& c : cases) EXPECT_EQ(blankBeforeToken(c.code, c.last), c.blank) << int(c.code) << c.last;
}

}  // namespace
}  // namespace zx
