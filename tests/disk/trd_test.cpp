// SPDX-License-Identifier: GPL-3.0-or-later
// The .TRD reader: the disk information sector, the catalogue and the files.
#include "disk_fixture.h"

namespace zx::disk::test {
namespace {

constexpr std::size_t kInfo = 8 * 256;

TEST(TrdReader, catalogueGivesEveryKindAndTheDiskLine) {
  const Bytes program = counting(300), code = counting(10, 7), numbers = counting(20), chars = counting(9),
              stream = counting(40);
  img::TrdosFile deleted = img::trdosCode("old", 0, counting(5));
  deleted.header[0] = 1;
  const Bytes image = img::trdImage({img::trdosBasic("prog", program, 250, 9999), deleted,
                                     img::trdosCode("code", 40000, code),
                                     img::trdosFile("nums", 'D', 0x8100, 20, numbers),   // a()
                                     img::trdosFile("strs", 'D', 0xC200, 9, chars),      // b$()
                                     img::trdosFile("log", '#', 0, 40, stream)},
                                    "MY DISK", 0x16);
  const DiskResult r = readTrd(image);
  ASSERT_TRUE(r.ok()) << r.message;
  EXPECT_EQ(r.disk.format, DiskFormat::trd);
  EXPECT_EQ(r.disk.fileCount, 6u);
  EXPECT_EQ(r.disk.deletedCount, 1u);
  EXPECT_EQ(r.disk.label, "MY DISK ");
  // 2560 sectors less track 0 and the files' 2 + 1 + 1 + 1 + 1 + 1.
  EXPECT_EQ(r.disk.freeBytes, (2560u - 16 - 7) * 256);
  ASSERT_EQ(r.disk.entries.size(), 5u);
  expectEntry(r.disk.entries[0], {"prog    ", "B", EntryKind::program, 300, 9999, 250, ""});
  expectEntry(r.disk.entries[1], {"code    ", "C", EntryKind::bytes, 10, 40000, kCodeParam2, ""});
  expectEntry(r.disk.entries[2], {"nums    ", "D", EntryKind::numberArray, 20, 0x8100, kCodeParam2, ""});
  expectEntry(r.disk.entries[3], {"strs    ", "D", EntryKind::characterArray, 9, 0xC200, kCodeParam2, ""});
  expectEntry(r.disk.entries[4], {"log     ", "#", EntryKind::other, 40, 0, 0, ""});
  EXPECT_EQ(asBytes(r.disk.entries[0].data()), program);
  EXPECT_EQ(asBytes(r.disk.entries[1].data()), code);
  EXPECT_EQ(asBytes(r.disk.entries[4].data()), stream);
}

TEST(TrdReader, programsAutostartLineStandsBehindIt) {
  const struct {
    const char* what;
    Bytes data;   // the program and variables, as long as the entry says
    Bytes after;  // the bytes behind them in the file's sector
    std::uint16_t line;
  } cases[] = {
      {"128, 170 and the line behind the data", {0, 1, 2, 0, 0x0D}, {0x80, 0xAA, 0x34, 0x12}, 0x1234},
      {"the end byte 128 as the data's last byte", {0, 1, 1, 0, 0x80}, {0xAA, 0x0A, 0x00}, 10},
      {"no mark", {0, 1, 1, 0, 0x0D}, {0x80, 0x00, 0x0A, 0x00}, kNoAutostart},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes body = c.data;
    body.insert(body.end(), c.after.begin(), c.after.end());
    img::TrdosFile file = img::trdosFile("prog", 'B', static_cast<unsigned>(c.data.size()), 5, body);
    const Bytes image = img::trdImage({file}, "", 0x19);  // the entries' data are views into it
    const DiskResult r = readTrd(image);
    ASSERT_EQ(r.disk.entries.size(), 1u);
    EXPECT_EQ(r.disk.entries[0].param1, c.line);
    EXPECT_EQ(asBytes(r.disk.entries[0].data()), c.data);
  }
}

TEST(TrdReader, everyDiskTypeHoldsAFileOnItsLastSector) {
  const struct {
    std::uint8_t type;
    std::size_t size;
  } cases[] = {{0x16, 655360}, {0x17, 327680}, {0x18, 327680}, {0x19, 163840}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    Bytes image = img::trdImage({img::trdosCode("last", 0, counting(256))}, "", c.type);
    ASSERT_EQ(image.size(), c.size);
    // Move the file to the disk's last sector.
    const std::size_t last = c.size / 256 - 1;
    image[14] = static_cast<std::uint8_t>(last % 16);
    image[15] = static_cast<std::uint8_t>(last / 16);
    std::fill(image.end() - 256, image.end(), 0xAB);
    EXPECT_TRUE(looksLikeTrd(image));
    const DiskResult r = readTrd(image);
    ASSERT_EQ(r.disk.entries.size(), 1u);
    EXPECT_EQ(r.disk.entries[0].reason, "");
    EXPECT_EQ(asBytes(r.disk.entries[0].data()), Bytes(256, 0xAB));
    // One sector on, the disk has ended, even where the image goes on.
    image[14] = static_cast<std::uint8_t>((last + 1) % 16);
    image[15] = static_cast<std::uint8_t>((last + 1) / 16);
    image.resize(c.size + 256);
    EXPECT_EQ(readTrd(image).disk.entries[0].reason, "the catalogue points outside the disk's files");
  }
}

TEST(TrdReader, truncatedImageReadsTheCutFileAsFarAsItHolds) {
  const Bytes code = counting(1000);
  Bytes image = img::trdImage({img::trdosCode("first", 0, counting(100)), img::trdosCode("cut", 32768, code)}, "");
  // The second file starts at sector 17: the image ends 300 bytes into it.
  image.resize(17 * 256 + 300);
  const DiskResult r = readTrd(image);
  ASSERT_TRUE(r.ok());
  ASSERT_EQ(r.disk.entries.size(), 2u);
  EXPECT_EQ(r.disk.entries[0].reason, "");
  EXPECT_EQ(r.disk.entries[1].reason, "file cut short by the image's end: 300 of 1000 bytes");
  EXPECT_EQ(asBytes(r.disk.entries[1].data()), Bytes(code.begin(), code.begin() + 300));
}

TEST(TrdReader, brokenEntriesGiveReasonsAndTheRestIsListed) {
  const struct {
    const char* what;
    std::size_t field;
    std::uint8_t value;
    const char* reason;
  } cases[] = {
      {"start track past the image", 15, 200, "the catalogue points outside the image"},
      {"start sector 16", 14, 16, "catalogue entry of garbage"},
      {"start in track 0", 15, 0, "the catalogue points outside the disk's files"},
      {"one sector for 600 bytes", 13, 1, "sector count too small for the length: 1 sectors for 600 bytes"},
      {"a control code in the name", 2, 7, "catalogue entry of garbage"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes image = img::trdImage({img::trdosCode("broken", 0, counting(600)), img::trdosCode("good", 1, counting(20))},
                                "", 0x19);
    image[c.field] = c.value;
    const DiskResult r = readTrd(image);
    ASSERT_EQ(r.disk.entries.size(), 2u);
    EXPECT_EQ(r.disk.entries[0].reason, c.reason);
    EXPECT_LE(r.disk.entries[0].data().size(), 256u);
    EXPECT_EQ(r.disk.entries[1].reason, "");
    EXPECT_EQ(asBytes(r.disk.entries[1].data()), counting(20));
  }
}

TEST(TrdReader, moreSectorsThanNeededAndEmptyCodeAreSound) {
  img::TrdosFile roomy = img::trdosCode("roomy", 0, counting(10));
  roomy.header[13] = 3;
  roomy.sectors.resize(3 * 256);
  const Bytes image = img::trdImage({roomy, img::trdosCode("empty", 0, {})}, "", 0x19);
  const DiskResult r = readTrd(image);
  ASSERT_EQ(r.disk.entries.size(), 2u);
  EXPECT_EQ(r.disk.entries[0].reason, "");
  EXPECT_EQ(r.disk.entries[0].data().size(), 10u);
  EXPECT_EQ(r.disk.entries[1].reason, "");
  EXPECT_EQ(r.disk.entries[1].data().size(), 0u);
}

TEST(TrdReader, catalogueOf128EntriesAtTheImageEndIsBounded) {
  Bytes image = img::trdImage({}, "", 0x19);
  const std::size_t last = image.size() / 256 - 1;
  for (std::size_t i = 0; i < 128; ++i) {
    Bytes e = img::trdosFile("x", 'C', 0, 65000, {}).header;
    e[13] = 255;
    std::copy(e.begin(), e.end(), image.begin() + static_cast<std::ptrdiff_t>(i * 16));
    image[i * 16 + 14] = static_cast<std::uint8_t>(last % 16);
    image[i * 16 + 15] = static_cast<std::uint8_t>(last / 16);
  }
  image[kInfo + 228] = 128;
  const DiskResult r = readTrd(image);
  ASSERT_EQ(r.disk.entries.size(), 128u);
  for (const DiskEntry& e : r.disk.entries) {
    EXPECT_EQ(e.reason, "file cut short by the image's end: 256 of 65000 bytes");
    EXPECT_EQ(e.data().size(), 256u);
  }
}

TEST(TrdReader, imageBeforeItsInformationSectorIsAnError) {
  const DiskResult r = readTrd(Bytes(9 * 256 - 1, 0));
  EXPECT_EQ(r.error, DiskError::tooShort);
  EXPECT_EQ(r.message, "the image ends before the TR-DOS disk information sector");
}

}  // namespace
}  // namespace zx::disk::test
