// SPDX-License-Identifier: GPL-3.0-or-later
// Every list of the snapshot formats a user reads (the usage boxes, the man
// pages, the bash completion) names exactly the format table's extensions,
// less those the tool refuses: a row added to snapshot/formats.cpp fails here
// until each list has it.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "basview/basview.h"
#include "picview/viewer.h"
#include "repacker/repacker.h"
#include "snapshot/snapshot.h"

namespace zx {
namespace {

using Names = std::set<std::string>;

// The table's extensions without their dot, in upper case, less those refused.
Names tableExtensions(const Names& refused) {
  Names names;
  for (const FormatRow& row : formatRows()) {
    std::string name(row.extension.substr(1));
    if (!refused.contains(name)) names.insert(name);
  }
  return names;
}

Names upper(const Names& names) {
  Names out;
  for (std::string name : names) {
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    out.insert(name);
  }
  return out;
}

// Every first group of pattern's matches in text.
Names matches(const std::string& text, const std::string& pattern) {
  Names names;
  const std::regex re(pattern);
  for (auto m = std::sregex_iterator(text.begin(), text.end(), re); m != std::sregex_iterator(); ++m)
    names.insert((*m)[1].str());
  return names;
}

std::string sourceFile(const std::string& path) {
  std::ifstream in(std::string(ZX_SOURCE_DIR) + "/" + path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The text between the first line beginning with from and the next line beginning with to.
std::string section(const std::string& text, const std::string& from, const std::string& to) {
  const std::size_t start = text.find("\n" + from);
  if (start == std::string::npos) return {};
  const std::size_t end = text.find("\n" + to, start + 1);
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

const Names kNoScreen = {"SCR"};
// PICVIEW also shows the loading screen of a tape or a disk.
const Names kContainers = {"TAP", "TZX", "TRD", "SCL", "DSK"};
const Names kSourcesOnly = {"SCR", "SEM"};  // REPACKER writes a .SEM, never reads one

TEST(FormatLists, usageBoxesNameTheTableExtensions) {
  const struct {
    const char* tool;
    const ErrorBox& box;
    Names refused;
    Names added;
  } cases[] = {
      {"basview", basview::kBasviewBox, kNoScreen, {}},
      {"picview", picview::kPicviewBox, {}, kContainers},
      {"repacker", repacker::kRepackerBox, kSourcesOnly, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tool);
    Names expected = tableExtensions(c.refused);
    expected.insert(c.added.begin(), c.added.end());
    EXPECT_EQ(matches(usageText(c.box), R"(\*\.([A-Z0-9]+))"), expected);
  }
}

TEST(FormatLists, manPagesNameTheTableExtensionsAndFormatNames) {
  const struct {
    const char* page;
    Names formatNames;  // refused by --format
    Names described;    // left out of FILES AND FORMATS
  } cases[] = {
      {"man/basview.1", kNoScreen, kNoScreen},
      {"man/picview.1", {}, {}},
      {"man/repacker.1", kSourcesOnly, kNoScreen},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page);
    const std::string page = sourceFile(c.page);
    ASSERT_FALSE(page.empty());
    const std::string option = section(page, R"(.BR \-\-format " \fIname)", "(in any case)");
    EXPECT_EQ(upper(matches(option, R"(\n\.BR? ([a-z0-9]+))")), tableExtensions(c.formatNames));
    const std::string files = section(page, ".SH FILES AND FORMATS", ".SH ");
    EXPECT_EQ(matches(files, R"(\n\.B \.([A-Z0-9]+)\n)"), tableExtensions(c.described));
  }
}

TEST(FormatLists, bashCompletionNamesTheTableExtensions) {
  const std::string completion = sourceFile("packaging/zxtools.bash-completion");
  const std::string snapshots = section(completion, "_zxtools_snapshots='", "_zxtools_tapes");
  ASSERT_FALSE(snapshots.empty());
  EXPECT_EQ(upper(matches(snapshots, R"(([a-z0-9]+)[|'])")), tableExtensions(kNoScreen));
  // PICVIEW alone adds the screen, to its operand and to --format.
  EXPECT_NE(completion.find(R"(picview:1) echo "scr|$_zxtools_snapshots|$_zxtools_tapes")"), std::string::npos);
  EXPECT_NE(completion.find(R"([[ $tool == picview ]] && formats="scr $formats")"), std::string::npos);
}

}  // namespace
}  // namespace zx
