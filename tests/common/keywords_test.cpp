#include "common/keywords.h"

#include <gtest/gtest.h>

namespace zx {
namespace {

TEST(KeywordText, spellsTokensAndPassesOtherCodes) {
  const std::pair<int, const char*> cases[] = {
      {165, "RND"}, {255, "COPY "}, {199, "<="}, {206, "DEF FN "}, {211, "OPEN #"},
      {212, "CLOSE #"}, {234, "REM "}, {245, "PRINT "}, {65, "A"},
  };
  for (auto [code, text] : cases) EXPECT_EQ(keywordText(static_cast<std::uint8_t>(code)), text) << code;
  EXPECT_EQ(keywordText(163), std::string(1, '\xA3'));
  EXPECT_EQ(keywordText(164), std::string(1, '\xA4'));
  EXPECT_EQ(keywordText(0), std::string(1, '\0'));
}

TEST(KeywordText, everyTokenEndsInOneBlankExceptTheEightKnownOnes) {
  int withoutBlank = 0;
  for (int code = 165; code <= 255; ++code) {
    Text text = keywordText(static_cast<std::uint8_t>(code));
    ASSERT_FALSE(text.empty()) << code;
    EXPECT_NE(text.front(), ' ') << code;
    if (text.back() != ' ') ++withoutBlank;
    else EXPECT_NE(text[text.size() - 2], ' ') << code;
  }
  EXPECT_EQ(withoutBlank, 8);
}

TEST(BlankAndKeywordText, isABlankBeforeTheKeywordTextOfEveryCode) {
  for (int code = 0; code <= 255; ++code) {
    const auto c = static_cast<std::uint8_t>(code);
    const std::string_view text = blankAndKeywordText(c);
    ASSERT_FALSE(text.empty()) << code;
    EXPECT_EQ(text.front(), ' ') << code;
    EXPECT_EQ(text.substr(1), keywordText(c)) << code;
  }
}

TEST(StringTableItem, countsFromOneAndEndsAtTheMarker) {
  EXPECT_EQ(stringTableItem(kKeywordTable, 1), "RND");
  EXPECT_EQ(stringTableItem(kKeywordTable, 0), "RND");
  EXPECT_EQ(stringTableItem(kKeywordTable, 91), "COPY ");
  EXPECT_EQ(stringTableItem(kKeywordTable, 92), "");
  EXPECT_EQ(stringTableItem(kKeywordTable, 65535), "");
}

}  // namespace
}  // namespace zx
