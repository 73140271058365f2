// SPDX-License-Identifier: GPL-3.0-or-later
#include "frame/input_words.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace zx {
namespace {

TEST(InputWords, furtherInputsAreExistingNamesWithAFullStopOrAnythingBehindTheEnd) {
  test::TempDir dir;
  for (const char* name : {"CODE.TAP", "BASIC.TAP", "PV", "GAMES.ZIP", "dot.dir.x/inner"}) {
    if (std::string_view(name).find('/') != std::string_view::npos)
      std::filesystem::create_directories(dir.file("dot.dir.x"));
    dir.write(name, "x");
  }
  const auto in = [&](const char* name) { return dir.file(name); };
  struct Case {
    const char* label;
    std::vector<std::string> words;
    std::vector<std::string> inputs;
    std::vector<std::string> optionWords;
  } cases[] = {
      {"one input, letters behind", {in("CODE.TAP"), "P", "V"}, {in("CODE.TAP")}, {"P", "V"}},
      {"an existing name with a full stop", {in("CODE.TAP"), in("BASIC.TAP"), "PV"},
       {in("CODE.TAP"), in("BASIC.TAP")}, {"PV"}},
      {"found case-blind", {in("CODE.TAP"), in("basic.tap")}, {in("CODE.TAP"), in("basic.tap")}, {}},
      {"a full stop, but no such file", {in("CODE.TAP"), in("NONE.TAP"), "P.V"}, {in("CODE.TAP")},
       {in("NONE.TAP"), "P.V"}},
      {"an existing file without a full stop", {in("CODE.TAP"), in("PV")}, {in("CODE.TAP")}, {in("PV")}},
      {"the full stop only in a folder", {in("CODE.TAP"), in("dot.dir.x/inner")}, {in("CODE.TAP")},
       {in("dot.dir.x/inner")}},
      {"a member of an existing archive", {in("CODE.TAP"), in("GAMES.ZIP:A.TAP"), in("NONE.ZIP:A.TAP")},
       {in("CODE.TAP"), in("GAMES.ZIP:A.TAP")}, {in("NONE.ZIP:A.TAP")}},
      {"the first word is an input whatever it is", {"P", in("CODE.TAP")}, {"P", in("CODE.TAP")}, {}},
      {"everything behind --", {in("CODE.TAP"), "C", "--", "P", "-x.tap"}, {in("CODE.TAP"), "P", "-x.tap"}, {"C"}},
      {"-- first", {"--", "P", "V"}, {"P", "V"}, {}},
      {"a second -- is an input", {"A.TAP", "--", "--"}, {"A.TAP", "--"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const InputWords split = splitInputWords(c.words);
    EXPECT_EQ(split.inputs, c.inputs);
    EXPECT_EQ(split.optionWords, c.optionWords);
  }
}

}  // namespace
}  // namespace zx
