// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "frame/command_line.h"

namespace zx {
namespace {

// A table as a viewer with an image option would have it.
constexpr LongOption kKnown[] = {
    {"png", LongOptionValue::required},
    {"quiet", LongOptionValue::none},
};

TEST(LongOptions, areTakenOutOfTheWordsWithTheirValues) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> words;
    std::string png;  // "" when not given
    bool quiet;
  } cases[] = {
      {{"GAME.Z80", "A", "--png", "s.png"}, {"GAME.Z80", "A"}, "s.png", false},
      {{"--png=s.png", "GAME.Z80", "pa"}, {"GAME.Z80", "pa"}, "s.png", false},
      {{"GAME.Z80", "--quiet", "/P"}, {"GAME.Z80", "/P"}, "", true},
      // The last of two wins; a value may itself begin with dashes.
      {{"--png", "a.png", "X", "--png", "--b.png"}, {"X"}, "--b.png", false},
      {{"--png=a=b.png"}, {}, "a=b.png", false},
      // One dash is no long option: it stays a word for the letters.
      {{"GAME", "-P", "-"}, {"GAME", "-P", "-"}, "", false},
      // Behind "--" a word is never an option, "--" itself kept for the input rule.
      {{"GAME", "--", "--png", "x"}, {"GAME", "--", "--png", "x"}, "", false},
  };
  for (const Case& c : cases) {
    CommandLine line;
    ASSERT_TRUE(splitLongOptions(c.args, kKnown, line)) << c.args[0];
    EXPECT_EQ(line.words, c.words) << c.args[0];
    const std::string* png = line.value("png");
    EXPECT_EQ(png ? *png : std::string(), c.png) << c.args[0];
    EXPECT_EQ(line.has("quiet"), c.quiet) << c.args[0];
  }
}

TEST(LongOptions, unknownMissingOrSurplusValuesAreABadCommandLine) {
  const std::vector<std::string> bad[] = {
      {"GAME", "--png"},           // the value is missing
      {"GAME", "--png="},          // an empty value names nothing
      {"GAME", "--png", ""},
      {"GAME", "--quiet=yes"},     // a flag takes no value
      {"GAME", "--help"},          // only alone is it an answer
      {"GAME", "--PNG", "s.png"},  // names are matched exactly
      {"--pn", "s.png", "GAME"},
  };
  for (const auto& args : bad) {
    CommandLine line;
    EXPECT_FALSE(splitLongOptions(args, kKnown, line)) << args[1];
  }
}

TEST(OptionText, joinsWithTheToolsSeparatorCutsAt255AndUpperCases) {
  const std::vector<std::string> words = {"s p", "/x", "c"};
  EXPECT_EQ(joinOptionWords(words, {.separator = '|', .removeBlanks = true}), "SP|/X|C");
  EXPECT_EQ(joinOptionWords(words, {.separator = '|'}), "S P|/X|C");
  EXPECT_EQ(joinOptionWords(words, {}), "S P/XC");
  EXPECT_EQ(joinOptionWords({}, {.separator = '|'}), "");

  // The separator counts towards the 255 characters; what does not fit is dropped.
  const std::vector<std::string> longWords = {std::string(254, 'a'), "e"};
  EXPECT_EQ(joinOptionWords(longWords, {.separator = '|'}), std::string(254, 'A') + "|");
  EXPECT_EQ(joinOptionWords(longWords, {}), std::string(254, 'A') + "E");
  // Blanks go after the cut, so a letter behind 255 characters stays lost.
  const std::vector<std::string> blanks = {std::string(255, ' ') + "p"};
  EXPECT_EQ(joinOptionWords(blanks, {.removeBlanks = true}), "");
}

struct ThreeSettings {
  bool first = false;
  bool second = true;
  bool third = false;
};
constexpr OptionLetter<ThreeSettings> kLetters[] = {
    {'F', &ThreeSettings::first}, {'S', &ThreeSettings::second}, {'T', &ThreeSettings::third}};

TEST(OptionLetters, aLetterFoundOnceOrOftenInvertsItsSettingOnce) {
  struct Case {
    const char* text;
    bool first, second, third;
  } cases[] = {
      {"", false, true, false},
      {"FF", true, true, false},
      {"S|S|S", false, false, false},
      {"/FST", true, false, true},
      {"XYZ", false, true, false},
  };
  for (const Case& c : cases) {
    ThreeSettings settings;
    applyOptionLetters<ThreeSettings>(c.text, kLetters, settings);
    EXPECT_EQ(settings.first, c.first) << c.text;
    EXPECT_EQ(settings.second, c.second) << c.text;
    EXPECT_EQ(settings.third, c.third) << c.text;
  }
}

constexpr std::string_view kAbove[] = {"", "*** BOX ***", ""};
constexpr std::string_view kUsage[] = {"", "Usage: TOOL <file>", "", " X-an option", ""};

TEST(ErrorBox, messageStandsBetweenBannerAndUsage) {
  const ErrorBox withBells{kAbove, "", "\a\a", kUsage};
  EXPECT_EQ(errorBoxText(withBells, "Bad!"),
            "\n*** BOX ***\n\nBad!\n\a\a\n\nUsage: TOOL <file>\n\n X-an option\n\n");
  const ErrorBox indented{kAbove, "   ", "", kUsage};
  const std::vector<Text> lines = errorBoxLines(indented, "Bad!");
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[3], "   Bad!");
  EXPECT_EQ(lines[4], "");
}

TEST(ErrorBox, usageTextLeavesOutTheBlankLinesBeforeIt) {
  const ErrorBox box{kAbove, "", "\a\a", kUsage};
  EXPECT_EQ(usageText(box), "Usage: TOOL <file>\n\n X-an option\n\n");
}

}  // namespace
}  // namespace zx
