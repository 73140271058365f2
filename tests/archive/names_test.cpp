// SPDX-License-Identifier: GPL-3.0-or-later
// Members picked by name and extension, and ARCHIVE.ZIP:MEMBER names split.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "support/zip_files.h"

namespace zx::archive {
namespace {

using test::ZipEntry;

const Archive& tapesAndSnapshots() {
  static const std::vector<std::uint8_t> bytes = [] {
    const std::vector<ZipEntry> entries = {
        {"INFO.TXT", {'i'}, false},  {"tapes/", {}, false},      {"tapes/Manic Miner.tap", {'m'}, true},
        {"GAME.Z80", {'z'}, false},  {"tapes/JSW.TZX", {'j'}, true}, {"old.tap.bak", {'b'}, false},
        {"SHOT.sna", {'s'}, false},  {"tap/", {}, false},
    };
    return test::buildZip(entries);
  }();
  static Archive archive;
  static const bool opened = static_cast<bool>(archive.openBytes(bytes));
  EXPECT_TRUE(opened);
  return archive;
}

std::vector<std::string> names(const std::vector<const Member*>& members) {
  std::vector<std::string> out;
  for (const Member* m : members) out.push_back(m->name);
  return out;
}

TEST(ZipMembers, membersOfTheGivenExtensionsComeInTheArchivesOrder) {
  const Archive& archive = tapesAndSnapshots();
  constexpr std::string_view kTapes[] = {".TAP", ".TZX"};
  constexpr std::string_view kSnapshots[] = {".SNA", ".Z80"};
  constexpr std::string_view kScreens[] = {".SCR"};
  EXPECT_EQ(names(membersWithExtension(archive, kTapes)),
            (std::vector<std::string>{"tapes/Manic Miner.tap", "tapes/JSW.TZX"}));
  EXPECT_EQ(names(membersWithExtension(archive, kSnapshots)), (std::vector<std::string>{"GAME.Z80", "SHOT.sna"}));
  ASSERT_NE(firstMemberWithExtension(archive, kSnapshots), nullptr);
  EXPECT_EQ(firstMemberWithExtension(archive, kSnapshots)->name, "GAME.Z80");
  EXPECT_EQ(firstMemberWithExtension(archive, kScreens), nullptr);
}

TEST(ZipMembers, toolReadsTheMemberNamedElseTheFirstOfItsExtensions) {
  const Archive& archive = tapesAndSnapshots();
  constexpr std::string_view kSnapshots[] = {".SNA", ".Z80"};
  const struct {
    const char* named;
    const char* chosen;  // nullptr: none
    const char* reason;
  } cases[] = {
      {"", "GAME.Z80", ""},
      {"shot.sna", "SHOT.sna", ""},
      {"tapes/JSW.TZX", "tapes/JSW.TZX", ""},  // named, whatever its extension
      {"NONE.Z80", nullptr, "the archive holds no file of that name"},
  };
  for (const auto& c : cases) {
    const Member* chosen = nullptr;
    const Status status = chooseMember(archive, c.named, kSnapshots, chosen);
    EXPECT_EQ(status.reason, c.reason) << c.named;
    EXPECT_EQ(chosen ? chosen->name : "(none)", c.chosen ? c.chosen : "(none)") << c.named;
  }
  constexpr std::string_view kScreens[] = {".SCR", ".PNG"};
  const Member* chosen = nullptr;
  const Status none = chooseMember(archive, "", kScreens, chosen);
  EXPECT_EQ(none.reason, "the archive holds no .SCR, .PNG file");
  EXPECT_EQ(chosen, nullptr);
}

TEST(ZipMembers, memberIsFoundAsSpeltElseCaseAndBlindToBlanks) {
  const Archive& archive = tapesAndSnapshots();
  const struct {
    const char* typed;
    const char* found;  // nullptr: none
  } cases[] = {
      {"GAME.Z80", "GAME.Z80"},
      {"game.z80", "GAME.Z80"},
      {"tapes/Manic Miner.tap", "tapes/Manic Miner.tap"},
      {"TAPES/MANICMINER.TAP", "tapes/Manic Miner.tap"},
      {"tapes/", nullptr},  // a folder is not read
      {"JSW.TZX", nullptr},  // the folder is part of the name
      {"", nullptr},
  };
  for (const auto& c : cases) {
    const Member* m = findMember(archive, c.typed);
    if (c.found == nullptr)
      EXPECT_EQ(m, nullptr) << c.typed;
    else
      EXPECT_EQ(m ? m->name : "(none)", c.found) << c.typed;
  }
  EXPECT_EQ(memberFileName("GAMES.ZIP", archive.members()[2]), "GAMES.ZIP:tapes/Manic Miner.tap");
}

TEST(ZipNames, nameIsSplitAtTheLastColonBehindAZipThatIsAFile) {
  const std::set<std::string, std::less<>> files = {"GAMES.ZIP", "odd:name.tap", "a:b.zip", "x.zip",
                                                    "x.zip:y.zip", "old.zip", "TAPE.TAP"};
  std::vector<std::string> asked;
  auto isFile = [&](std::string_view name) {
    asked.emplace_back(name);
    return files.count(name) != 0;
  };
  const struct {
    const char* name;
    const char* archive;
    const char* member;
  } cases[] = {
      {"GAMES.ZIP:MANIC.TAP", "GAMES.ZIP", "MANIC.TAP"},
      {"GAMES.ZIP:tapes/manic.tap", "GAMES.ZIP", "tapes/manic.tap"},  // a nested member
      {"GAMES.ZIP", "GAMES.ZIP", ""},
      {"GAMES.ZIP:", "GAMES.ZIP:", ""},           // no member named
      {"odd:name.tap", "odd:name.tap", ""},       // a file with a colon is itself
      {"a:b.zip:GAME.Z80", "a:b.zip", "GAME.Z80"},
      {"x.zip:y.zip:m", "x.zip:y.zip", "m"},      // both are files: the last colon
      {"old.zip:y.zip:m", "old.zip", "y.zip:m"},  // a member may hold a colon
      {"none.zip:m", "none.zip:m", ""},           // no such archive
      {"TAPE.TAP:m", "TAPE.TAP:m", ""},           // not a .zip by its name
      {":GAME.Z80", ":GAME.Z80", ""},
  };
  for (const auto& c : cases) {
    const ArchiveName split = splitArchiveName(c.name, isFile);
    EXPECT_EQ(split.archive, c.archive) << c.name;
    EXPECT_EQ(split.member, c.member) << c.name;
  }
  // Only names with a ".zip:" are looked up, the whole name first.
  asked.clear();
  for (const char* name : {"GAME.TAP", "odd:name.tap", "TAPE.TAP:m", "GAMES.ZIP:"}) splitArchiveName(name, isFile);
  EXPECT_TRUE(asked.empty());
  splitArchiveName("x.zip:y.zip:m", isFile);
  EXPECT_EQ(asked, (std::vector<std::string>{"x.zip:y.zip:m", "x.zip:y.zip"}));
}

TEST(ZipNames, zipExtensionIsTheLastComponentsInAnyCase) {
  const struct {
    const char* name;
    bool zip;
  } cases[] = {
      {"GAMES.ZIP", true}, {"games.Zip", true}, {"dir.zip/GAME", false}, {"GAMES.ZIP.TAP", false},
      {"ZIP", false},      {".zip", true},      {"a/b/c.zip", true},     {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(hasZipExtension(c.name), c.zip) << c.name;
}

}  // namespace
}  // namespace zx::archive
