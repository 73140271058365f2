// SPDX-License-Identifier: GPL-3.0-or-later
// The .zip reader over archives libzip itself wrote in memory, and over those
// bytes cut, forged and broken.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "support/temp_dir.h"
#include "support/zip_files.h"

namespace zx::archive {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::ZipEntry;

constexpr std::size_t kEndRecordSize = 22;    // the end record, without a comment
constexpr std::size_t kLocalHeaderSize = 30;  // an entry's header before its name
constexpr std::size_t kBombSize = std::size_t{200} << 20;
constexpr std::size_t kToolBound = std::size_t{64} << 20;

Bytes pattern(std::size_t size, std::uint8_t seed) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(seed + i * 7 + i / 13);
  return bytes;
}

Bytes text(std::string_view s) { return Bytes(s.begin(), s.end()); }

// Several members: stored and deflated, a folder entry, a nested name.
const std::vector<ZipEntry>& collection() {
  static const std::vector<ZipEntry> entries = {
      {"README.TXT", text("Tapes and snapshots\n"), false},
      {"tapes/", {}, false},
      {"tapes/MANIC.TAP", pattern(3000, 1), true},
      {"GAME.Z80", pattern(500, 2), false},
      {"Pic.scr", Bytes(6912, 0x38), true},
  };
  return entries;
}

const Bytes& collectionZip() {
  static const Bytes bytes = test::buildZip(collection());
  return bytes;
}

// 200 MB of zeros, which deflate to some 200 KB; built once.
const Bytes& bombZip() {
  static const Bytes bytes = [] {
    const std::vector<ZipEntry> entries = {{"BOMB.TAP", Bytes(kBombSize, 0), true}};
    return test::buildZip(entries);
  }();
  return bytes;
}

TEST(ZipArchive, listsEveryMemberInTheArchivesOrder) {
  Archive archive;
  ASSERT_TRUE(archive.openBytes(collectionZip()));
  struct Expected {
    const char* name;
    std::uint64_t size;
    bool folder;
    bool stored;
  };
  const Expected expected[] = {
      {"README.TXT", 20, false, true},   {"tapes/", 0, true, true},  {"tapes/MANIC.TAP", 3000, false, false},
      {"GAME.Z80", 500, false, true},    {"Pic.scr", 6912, false, false},
  };
  ASSERT_EQ(archive.members().size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const Member& m = archive.members()[i];
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(m.name, expected[i].name);
    EXPECT_EQ(m.size, expected[i].size);
    EXPECT_EQ(m.folder, expected[i].folder);
    EXPECT_EQ(m.stored, expected[i].stored);
    EXPECT_EQ(m.index, i);
    if (m.stored) {
      EXPECT_EQ(m.packedSize, m.size);
    }
  }
  EXPECT_LT(archive.members()[4].packedSize, 100u);  // 6912 equal bytes deflate to a few
}

TEST(ZipArchive, readsStoredAndDeflatedMembersByteForByteUpToAnExactBound) {
  Archive archive;
  ASSERT_TRUE(archive.openBytes(collectionZip()));
  for (const ZipEntry& entry : collection()) {
    if (entry.name.back() == '/') continue;
    SCOPED_TRACE(entry.name);
    const Member* member = findMember(archive, entry.name);
    ASSERT_NE(member, nullptr);
    FileBytes out;
    ASSERT_TRUE(archive.read(*member, entry.bytes.size(), out));
    EXPECT_EQ(Bytes(out.begin(), out.end()), entry.bytes);
  }
}

TEST(ZipArchive, opensTheSameArchiveFromAFile) {
  test::TempDir dir;
  dir.write("GAMES.ZIP", collectionZip());
  const std::string path = dir.file("GAMES.ZIP");
  Archive archive;
  ASSERT_TRUE(archive.openFile(path));
  ASSERT_EQ(archive.members().size(), 5u);
  ASSERT_TRUE(archive.openFile(dir.file("games.zip")));  // found case-blind
  ASSERT_EQ(archive.members().size(), 5u);
  FileBytes out;
  ASSERT_TRUE(archive.read(archive.members()[3], 500, out));
  EXPECT_EQ(Bytes(out.begin(), out.end()), pattern(500, 2));

  const Status missing = archive.openFile(dir.file("NONE.ZIP"));
  EXPECT_EQ(missing.reason, "No such file or directory");
  EXPECT_TRUE(archive.members().empty());

  const Bytes& zip = collectionZip();
  dir.write("CUT.ZIP", Bytes(zip.begin(), zip.begin() + zip.size() / 2));
  dir.write("EMPTY.ZIP", Bytes());
  EXPECT_EQ(archive.openFile(dir.file("CUT.ZIP")).reason, "the archive is cut short: its directory is missing");
  EXPECT_EQ(archive.openFile(dir.file("EMPTY.ZIP")).reason, "not a zip archive");
  EXPECT_EQ(archive.openFile(dir.path()).reason, "Is a directory");
}

TEST(ZipArchive, refusesWithoutUnpackingAMemberAboveTheBoundOrAFolder) {
  Archive archive;
  ASSERT_TRUE(archive.openBytes(collectionZip()));
  FileBytes out;
  Status status = archive.read(archive.members()[2], 2999, out);
  EXPECT_EQ(status.reason, "the member holds 3000 bytes, more than the 2999 read here");
  status = archive.read(archive.members()[1], 100, out);
  EXPECT_EQ(status.reason, "a folder, not a file");
  EXPECT_TRUE(out.empty());
}

TEST(ZipArchive, bombWithAnHonestSizeIsRefusedBeforeItUnpacks) {
  Archive archive;
  ASSERT_TRUE(archive.openBytes(bombZip()));
  ASSERT_EQ(archive.members().size(), 1u);
  EXPECT_EQ(archive.members()[0].size, kBombSize);
  EXPECT_LT(archive.members()[0].packedSize, kBombSize / 200);
  FileBytes out;
  const Status status = archive.read(archive.members()[0], kToolBound, out);
  EXPECT_EQ(status.reason, "the member holds 209715200 bytes, more than the 67108864 read here");
  EXPECT_EQ(out.capacity(), 0u);  // nothing was taken for it
}

TEST(ZipArchive, bombWithAForgedSmallSizeStopsOneBytePastIt) {
  Bytes forged = bombZip();
  test::forgeFirstSize(forged, 1000);
  Archive archive;
  ASSERT_TRUE(archive.openBytes(forged));
  EXPECT_EQ(archive.members()[0].size, 1000u);
  FileBytes out;
  const Status status = archive.read(archive.members()[0], kToolBound, out);
  EXPECT_EQ(status.reason, "the member unpacks to more than the 1000 bytes its entry states");
  EXPECT_TRUE(out.empty());
}

TEST(ZipArchive, sizeForgedInTheEntrysHeaderAloneIsRefusedOnOpen) {
  Bytes forged = bombZip();
  test::forgeFirstSize(forged, 1000, false);
  Archive archive;
  const Status status = archive.openBytes(forged);
  EXPECT_EQ(status.reason, "the archive is broken: its directory and its entries disagree");
  EXPECT_TRUE(archive.members().empty());
}

TEST(ZipArchive, cutOrForeignBytesAreRefusedInPlainWords) {
  const Bytes& zip = collectionZip();
  struct Case {
    const char* what;
    Bytes bytes;
    const char* reason;
  };
  const Case cases[] = {
      {"cut in half", Bytes(zip.begin(), zip.begin() + zip.size() / 2),
       "the archive is cut short: its directory is missing"},
      {"last byte gone", Bytes(zip.begin(), zip.end() - 1),
       "the archive is cut short: its directory is missing"},
      {"one header only", Bytes(zip.begin(), zip.begin() + kLocalHeaderSize),
       "the archive is cut short: its directory is missing"},
      {"empty", {}, "not a zip archive"},
      {"text", text("PK is not enough"), "not a zip archive"},
      {"tape", {0x13, 0x00, 0x00, 0x00, 'G', 'A', 'M', 'E'}, "not a zip archive"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Archive archive;
    const Status status = archive.openBytes(c.bytes);
    EXPECT_EQ(status.reason, c.reason);
    EXPECT_TRUE(archive.members().empty());
  }
}

TEST(ZipArchive, storedMemberWithAChangedByteFailsItsChecksum) {
  Bytes broken = collectionZip();
  // README.TXT is the first entry, stored: its bytes follow its header and name.
  broken[kLocalHeaderSize + std::string_view("README.TXT").size()] ^= 0x20;
  Archive archive;
  ASSERT_TRUE(archive.openBytes(broken));
  FileBytes out;
  const Status status = archive.read(archive.members()[0], 100, out);
  EXPECT_EQ(status.reason, "the member's checksum does not match its bytes");
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(archive.read(archive.members()[3], 500, out));  // the others still read
}

TEST(ZipArchive, emptyArchiveOpensWithNoMembers) {
  // The end record alone: signature, then zeros for disks, counts, size, offset and comment.
  Bytes empty(kEndRecordSize, 0);
  empty[0] = 'P';
  empty[1] = 'K';
  empty[2] = 0x05;
  empty[3] = 0x06;
  EXPECT_TRUE(isZip(empty));
  Archive archive;
  ASSERT_TRUE(archive.openBytes(empty));
  EXPECT_TRUE(archive.members().empty());
}

TEST(ZipArchive, codePage437NameComesAsUtf8) {
  // 0x81 is u with diaeresis in code page 437; libzip stores it unmarked.
  const std::vector<ZipEntry> entries = {{"M\x81LL.TAP", text("x"), false}, {"Caf\xC3\xA9.TAP", text("y"), false}};
  Archive archive;
  ASSERT_TRUE(archive.openBytes(test::buildZip(entries)));
  ASSERT_EQ(archive.members().size(), 2u);
  EXPECT_EQ(archive.members()[0].name, "M\xC3\xBCLL.TAP");
  EXPECT_EQ(archive.members()[1].name, "Caf\xC3\xA9.TAP");
}

TEST(ZipArchive, signatureIsALocalHeaderOrAnEmptyArchivesEnd) {
  const struct {
    Bytes bytes;
    bool zip;
  } cases[] = {
      {{'P', 'K', 3, 4}, true},  {{'P', 'K', 5, 6, 0}, true}, {{'P', 'K', 1, 2}, false},
      {{'P', 'K', 3}, false},    {{}, false},                 {text("ZXTape!"), false},
  };
  for (const auto& c : cases) EXPECT_EQ(isZip(c.bytes), c.zip) << c.bytes.size();
  EXPECT_TRUE(isZip(collectionZip()));
}

}  // namespace
}  // namespace zx::archive
