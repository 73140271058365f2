// SPDX-License-Identifier: GPL-3.0-or-later
// The +3 .DSK reader: the image's tracks, the +3DOS directory and the
// PLUS3DOS header.
#include "disk_fixture.h"

namespace zx::disk::test {
namespace {

constexpr std::size_t kDirEntry = 32;
// The data area as the builder lays it: directory entries from 0, block n at n * 1024.
constexpr std::size_t kBlock = 1024;

const Bytes& program() {
  static const Bytes p = counting(2000);
  return p;
}

std::vector<img::Plus3File> threeFiles() {
  return {{"PROG", "BAS", img::plus3File(0, 10, 1500, program())},
          {"SCREEN", "", img::plus3File(3, 16384, 32768, counting(6912, 3))},
          {"RAW", "TXT", counting(300, 9)},
          {"NUMS", "", img::plus3File(1, 0x8100, 32768, counting(16))},    // a()
          {"STRS", "", img::plus3File(2, 0xC200, 32768, counting(12))}};   // b$()
}

TEST(Plus3DskReader, standardAndExtendedImagesGiveTheCatalogue) {
  for (bool extended : {false, true}) {
    SCOPED_TRACE(extended);
    const Bytes image = img::plus3Dsk(img::plus3Data(threeFiles()), extended);
    EXPECT_TRUE(looksLikePlus3Dsk(image));
    const DiskResult r = readPlus3Dsk(image);
    ASSERT_TRUE(soundDisk(r, DiskFormat::plus3Dsk, 5));
    // 175 blocks, 2 of them the directory, the files 3 + 7 + 1 + 1 + 1.
    EXPECT_EQ(r.disk.freeBytes, (175u - 2 - 13) * kBlock);
    expectEntry(r.disk.entries[0], {"PROG    ", "BAS", EntryKind::program, 2000, 10, 1500, ""});
    expectEntry(r.disk.entries[1], {"SCREEN  ", "   ", EntryKind::bytes, 6912, 16384, 32768, ""});
    // Without the header: code of the length CP/M knows, whole records.
    expectEntry(r.disk.entries[2], {"RAW     ", "TXT", EntryKind::other, 384, 0, 0, ""});
    expectEntry(r.disk.entries[3], {"NUMS    ", "   ", EntryKind::numberArray, 16, 0x8100, 32768, ""});
    expectEntry(r.disk.entries[4], {"STRS    ", "   ", EntryKind::characterArray, 12, 0xC200, 32768, ""});
    EXPECT_TRUE(r.disk.entries[0].hasPlus3Header);
    EXPECT_FALSE(r.disk.entries[2].hasPlus3Header);
    EXPECT_EQ(asBytes(r.disk.entries[0].data()), program());
    EXPECT_EQ(asBytes(r.disk.entries[1].data()), counting(6912, 3));
    const Bytes raw = asBytes(r.disk.entries[2].data());
    EXPECT_EQ(Bytes(raw.begin(), raw.begin() + 300), counting(300, 9));
  }
}

TEST(Plus3DskReader, fileOverSeveralExtentsIsGatheredInOrder) {
  const Bytes big = counting(40000);
  Bytes data = img::plus3Data({{"BIG", "BIN", img::plus3File(3, 24576, 32768, big)}});
  // Swap the first two of the three directory entries: order comes from the extent numbers.
  std::swap_ranges(data.begin(), data.begin() + kDirEntry, data.begin() + kDirEntry);
  const DiskResult r = readPlus3Dsk(img::plus3Dsk(data, false));
  ASSERT_EQ(r.disk.entries.size(), 1u);
  expectEntry(r.disk.entries[0], {"BIG     ", "BIN", EntryKind::bytes, 40000, 24576, 32768, ""});
  EXPECT_EQ(asBytes(r.disk.entries[0].data()), big);
}

TEST(Plus3DskReader, formatRecordInTrackZeroDescribesTheDisk) {
  // Two reserved tracks: the data area starts a track later.
  Bytes data(9 * 512, 0xE5);
  const Bytes files = img::plus3Data(threeFiles());
  data.insert(data.end(), files.begin(), files.end());
  const Bytes record = {0,      // +3 format
                      0,      // one side
                      40, 9,  // tracks, sectors per track
                      2,      // 512-byte sectors
                      2,      // reserved tracks
                      3,      // 1K blocks
                      2,      // directory blocks
                      0x2A, 0x52};
  const DiskResult r = readPlus3Dsk(img::plus3Dsk(data, true, record));
  ASSERT_TRUE(r.ok()) << r.message;
  ASSERT_EQ(r.disk.entries.size(), 5u);
  EXPECT_EQ(r.disk.entries[0].reason, "");
  EXPECT_EQ(asBytes(r.disk.entries[0].data()), program());
  // Without it the usual format finds no directory there.
  EXPECT_EQ(readPlus3Dsk(img::plus3Dsk(data, true)).disk.entries.size(), 0u);
}

TEST(Plus3DskReader, twoSidesAlternateOrFollowEachOtherAsTheRecordSays) {
  // The data laid out track after track of the image: side 0 and 1 alternating.
  const Bytes image = img::plus3Dsk(img::plus3Data(threeFiles()), true, {}, 2);
  const struct {
    std::uint8_t sidedness;
    bool found;
  } cases[] = {{1, true}, {2, false}};  // successive: track 1 is cylinder 1 of side 0, the files' data
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sidedness);
    Bytes withRecord = image;
    // PCW double-sided, 20 tracks a side: 175 blocks, named in a byte.
    const Bytes record = {3, c.sidedness, 20, 9, 2, 1, 3, 2, 0x2A, 0x52};
    std::copy(record.begin(), record.end(), withRecord.begin() + 256 + 256);
    const DiskResult r = readPlus3Dsk(withRecord);
    const bool found = !r.disk.entries.empty() && r.disk.entries[0].name == "PROG    " &&
                       asBytes(r.disk.entries[0].data()) == program();
    EXPECT_EQ(found, c.found);
  }
}

TEST(Plus3DskReader, diskOfMoreThan256BlocksNamesThemInTwoBytes) {
  // 80 tracks on one side: 355 blocks. The image holds the first 40.
  const Bytes record = {0, 0, 80, 9, 2, 1, 3, 2, 0x2A, 0x52};
  const Bytes code = counting(1500);
  Bytes data = img::plus3Data({{"WIDE", "BIN", code}});
  // Blocks 2 and 3 as words.
  data[16] = 2, data[17] = 0, data[18] = 3, data[19] = 0;
  const DiskResult r = readPlus3Dsk(img::plus3Dsk(data, true, record));
  ASSERT_EQ(r.disk.entries.size(), 1u);
  EXPECT_EQ(r.disk.entries[0].reason, "");
  Bytes expected = code;
  expected.resize(12 * 128, 0xE5);  // whole records, the rest of the block as formatted
  EXPECT_EQ(asBytes(r.disk.entries[0].data()), expected);
  EXPECT_EQ(r.disk.freeBytes, (355u - 2 - 2) * kBlock);
}

TEST(Plus3DskReader, geometryBeyondTheImageCostsNothing) {
  for (bool extended : {false, true}) {
    Bytes image = img::plus3Dsk({}, extended);
    image.resize(256);
    image[0x30] = 255, image[0x31] = 255;  // tracks and sides
    const DiskResult r = readPlus3Dsk(image);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.disk.entries.size(), 0u);
  }
}

TEST(Plus3DskReader, brokenFilesGiveReasonsAndTheRestIsListed) {
  const struct {
    const char* what;
    std::size_t at;  // in the data area
    std::uint8_t value;
    const char* reason;
  } cases[] = {
      {"first extent named twice", 2 * kDirEntry + 12, 0, "the extent chain loops"},
      {"a block of the file named again", 16 + 1, 2, "the extent chain loops"},
      {"a block of the first file in the second", 2 * kDirEntry + 16, 2, "the extent chain loops"},
      {"a block past the disk", 16 + 1, 200, "the directory points outside the image"},
      {"a block inside the directory", 16, 1, "the directory points outside the image"},
      {"the second extent missing", 2 * kDirEntry + 12, 2, "an extent of the file is missing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // PROG (one extent, blocks 2 to 4), then BIG over two extents, then RAW.
    Bytes data = img::plus3Data({{"PROG", "BAS", img::plus3File(0, 10, 1500, program())},
                                 {"BIG", "BIN", counting(20000)},
                                 {"RAW", "TXT", counting(300)}});
    data[c.at] = c.value;
    const DiskResult r = readPlus3Dsk(img::plus3Dsk(data, false));
    ASSERT_EQ(r.disk.entries.size(), 3u);
    std::string reasons;
    for (const DiskEntry& e : r.disk.entries) reasons += e.reason;
    EXPECT_EQ(reasons, c.reason);
    EXPECT_EQ(r.disk.entries[2].reason, "");
    EXPECT_EQ(r.disk.entries[2].data().size(), 384u);
  }
}

TEST(Plus3DskReader, loopOfExtentsCostsNoMoreThanTheDisk) {
  // 64 entries of one file, each naming the same 16 blocks as extent 0 to 63.
  Bytes data = img::plus3Data({});
  for (std::size_t i = 0; i < 64; ++i) {
    const std::string name = "LOOP    BIN";
    std::uint8_t* e = data.data() + i * kDirEntry;
    e[0] = 0;  // user
    std::copy(name.begin(), name.end(), e + 1);
    e[12] = static_cast<std::uint8_t>(i & 0x1F);  // extent, low 5 bits
    e[13] = 0;
    e[14] = static_cast<std::uint8_t>(i >> 5);    // extent, high bits
    e[15] = 128;                                  // records
    for (std::uint8_t b = 0; b < 16; ++b) e[16 + b] = static_cast<std::uint8_t>(2 + b);
  }
  const DiskResult r = readPlus3Dsk(img::plus3Dsk(data, false));
  ASSERT_EQ(r.disk.entries.size(), 1u);
  EXPECT_EQ(r.disk.entries[0].reason, "the extent chain loops");
  EXPECT_EQ(r.disk.entries[0].data().size(), 16 * kBlock);
}

TEST(Plus3DskReader, headerLengthsAreCheckedAgainstTheBlocks) {
  Bytes huge = img::plus3File(3, 0, 0, counting(100));
  huge[11] = 0, huge[12] = 0, huge[13] = 0, huge[14] = 0x80;  // a file length of 2 GB
  unsigned sum = 0;
  for (std::size_t i = 0; i < 127; ++i) sum += huge[i];
  huge[127] = static_cast<std::uint8_t>(sum);
  Bytes cut = img::plus3File(3, 0, 0, counting(100));
  cut[16] = 0xFF, cut[17] = 0xFF;  // a data length of 65535
  sum = 0;
  for (std::size_t i = 0; i < 127; ++i) sum += cut[i];
  cut[127] = static_cast<std::uint8_t>(sum);
  const DiskResult r = readPlus3Dsk(img::plus3Dsk(img::plus3Data({{"HUGE", "", huge}, {"CUT", "", cut}}), false));
  ASSERT_EQ(r.disk.entries.size(), 2u);
  EXPECT_EQ(r.disk.entries[0].reason, "");
  EXPECT_EQ(asBytes(r.disk.entries[0].data()), counting(100));
  // The records hold 256 bytes: the header and 128 of data.
  EXPECT_EQ(r.disk.entries[1].reason, "file cut short by the image's end: 128 of 65535 bytes");
  EXPECT_EQ(r.disk.entries[1].data().size(), 128u);
}

TEST(Plus3DskReader, directoryOfGarbageGivesReasonsAndTheFilesAfterIt) {
  Bytes data = img::plus3Data({{"RAW", "TXT", counting(300)}});
  // Entries 1 to 40: bytes no directory holds (user 0x47, control codes).
  for (std::size_t i = kDirEntry; i < 41 * kDirEntry; ++i) data[i] = static_cast<std::uint8_t>(0x47 + i * 13);
  const DiskResult r = readPlus3Dsk(img::plus3Dsk(data, true));
  ASSERT_GE(r.disk.entries.size(), 2u);
  EXPECT_EQ(r.disk.entries[0].reason, "");
  EXPECT_EQ(r.disk.entries[0].data().size(), 384u);
  std::size_t garbage = 0;
  for (const DiskEntry& e : r.disk.entries) garbage += e.reason == "directory entry of garbage";
  EXPECT_GT(garbage, 0u);
}

TEST(Plus3DskReader, imageCutInsideAFileReadsAsFarAsItHolds) {
  Bytes image = img::plus3Dsk(img::plus3Data(threeFiles()), false);
  // Track 2 starts the second file's blocks (block 5 on): cut the image there.
  image.resize(256 + 2 * (256 + 9 * 512) + 256 + 512);
  const DiskResult r = readPlus3Dsk(image);
  ASSERT_TRUE(r.ok());
  ASSERT_EQ(r.disk.entries.size(), 5u);
  EXPECT_EQ(r.disk.entries[0].reason, "");
  for (std::size_t i = 1; i < 5; ++i) EXPECT_EQ(r.disk.entries[i].reason, "file cut short by the image's end");
  EXPECT_EQ(readPlus3Dsk(Bytes(255, 'M')).error, DiskError::tooShort);
}

}  // namespace
}  // namespace zx::disk::test
