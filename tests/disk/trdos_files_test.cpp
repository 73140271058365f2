// SPDX-License-Identifier: GPL-3.0-or-later
// The .SCL and Hobeta readers: TR-DOS files without a disk around them.
#include "disk_fixture.h"

namespace zx::disk::test {
namespace {

// A Hobeta file of 4 bytes of code at 32768.
Bytes hobetaFill() {
  const std::uint8_t head[] = {
      'f', 'i', 'l', 'l', ' ', ' ', ' ', ' ',  // name
      'C',                                     // type letter
      0x00, 0x80,                              // start 32768
      0x04, 0x00,                              // length 4
      0x00, 0x01,                              // sector count 1, as the high byte of a word
      0x58, 0xF2,                              // 257 * (sum of the 15 bytes = 751) + 105, in 16 bits
      0xF3, 0xAF, 0xED, 0x47,                  // the code
  };
  Bytes b(17 + 256, 0);  // the rest of its sector zero
  std::copy(std::begin(head), std::end(head), b.begin());
  return b;
}

TEST(HobetaReader, headerAndDataOfACodeFile) {
  const Bytes file = hobetaFill();
  EXPECT_TRUE(looksLikeHobeta(file));
  const DiskResult r = readHobeta(file);
  ASSERT_TRUE(soundDisk(r, DiskFormat::hobeta, 1));
  EXPECT_FALSE(r.disk.label);
  EXPECT_FALSE(r.disk.freeBytes);
  expectEntry(r.disk.entries[0], {"fill    ", "C", EntryKind::bytes, 4, 32768, kCodeParam2, ""});
  EXPECT_EQ(r.disk.entries[0].sectors, 1u);
  EXPECT_EQ(asBytes(r.disk.entries[0].data()), (Bytes{0xF3, 0xAF, 0xED, 0x47}));
}

TEST(HobetaReader, brokenFilesKeepTheirEntry) {
  const struct {
    const char* what;
    std::size_t cutTo;   // 0: whole
    std::size_t field;   // a byte changed, 0 for none
    const char* reason;
    std::size_t data;
  } cases[] = {
      {"checksum changed", 0, 15, "the Hobeta header checksum does not match", 4},
      {"cut after two bytes of code", 19, 0, "file cut short by the image's end: 2 of 4 bytes", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes file = hobetaFill();
    if (c.cutTo) file.resize(c.cutTo);
    if (c.field) file[c.field] ^= 1;
    const DiskResult r = readHobeta(file);
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r.disk.entries.size(), 1u);
    EXPECT_EQ(r.disk.entries[0].reason, c.reason);
    EXPECT_EQ(r.disk.entries[0].data().size(), c.data);
  }
  EXPECT_EQ(readHobeta(Bytes(16, 0)).error, DiskError::tooShort);
}

// Two files: a BASIC program of 5 bytes with autostart line 10, then 3 bytes
// of code.
Bytes sclTwoFiles() {
  const std::uint8_t head[] = {'S', 'I', 'N', 'C', 'L', 'A', 'I', 'R',  // signature
             2,                                       // file count
             'r', 'u', 'n', ' ', ' ', ' ', ' ', ' ', 'B', 0x05, 0x00, 0x03, 0x00, 0x01,  // 5 bytes, program 3
             'c', 'o', 'd', 'e', ' ', ' ', ' ', ' ', 'C', 0x00, 0x60, 0x03, 0x00, 0x01}; // 3 bytes at 24576
  const std::uint8_t program[] = {0x00, 0x0A, 0x01, 0x00, 0x0D,  // line 10: an empty line, as the Spectrum has none
                                  0x80, 0xAA, 0x0A, 0x00};        // 128, 170, autostart line 10
  const std::uint8_t code[] = {1, 2, 3};
  Bytes b(sizeof head + 2 * 256, 0);  // two sectors, zero behind the bytes
  std::copy(std::begin(head), std::end(head), b.begin());
  std::copy(std::begin(program), std::end(program), b.begin() + sizeof head);
  std::copy(std::begin(code), std::end(code), b.begin() + sizeof head + 256);
  std::uint32_t sum = 0;
  for (std::uint8_t x : b) sum += x;
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(sum >> (8 * i)));
  return b;
}

TEST(SclReader, catalogueAndDataInOrder) {
  const Bytes image = sclTwoFiles();
  EXPECT_TRUE(looksLikeScl(image));
  const DiskResult r = readScl(image);
  ASSERT_TRUE(soundDisk(r, DiskFormat::scl, 2));
  EXPECT_EQ(r.disk.note, "");
  expectEntry(r.disk.entries[0], {"run     ", "B", EntryKind::program, 5, 10, 3, ""});
  expectEntry(r.disk.entries[1], {"code    ", "C", EntryKind::bytes, 3, 24576, kCodeParam2, ""});
  EXPECT_EQ(asBytes(r.disk.entries[0].data()), (Bytes{0x00, 0x0A, 0x01, 0x00, 0x0D}));
  EXPECT_EQ(asBytes(r.disk.entries[1].data()), (Bytes{1, 2, 3}));
}

TEST(SclReader, wrongSumIsANoteAndAMissingOneAnError) {
  Bytes image = sclTwoFiles();
  image.back() ^= 0xFF;
  DiskResult r = readScl(image);
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(r.disk.note, "the SCL sum does not match");
  EXPECT_EQ(r.disk.entries.size(), 2u);

  image.resize(image.size() - 4);
  r = readScl(image);
  EXPECT_EQ(r.error, DiskError::cutShort);
  EXPECT_EQ(r.message, "the image ends before the SCL sum");
  ASSERT_EQ(r.disk.entries.size(), 2u);
  EXPECT_EQ(r.disk.entries[1].reason, "");
}

TEST(SclReader, cutImageListsWhatItHolds) {
  Bytes image = sclTwoFiles();
  image.resize(9 + 28 + 256 + 1);  // one byte of the code file
  DiskResult r = readScl(image);
  EXPECT_EQ(r.error, DiskError::cutShort);
  ASSERT_EQ(r.disk.entries.size(), 2u);
  EXPECT_EQ(r.disk.entries[0].reason, "");
  EXPECT_EQ(r.disk.entries[1].reason, "file cut short by the image's end: 1 of 3 bytes");

  // A count of 255 with two headers behind it: the two are listed.
  image = sclTwoFiles();
  image[8] = 255;
  image.resize(9 + 28);
  r = readScl(image);
  EXPECT_EQ(r.error, DiskError::cutShort);
  EXPECT_EQ(r.message, "the image ends inside the SCL catalogue");
  EXPECT_EQ(r.disk.fileCount, 255u);
  ASSERT_EQ(r.disk.entries.size(), 2u);
  EXPECT_EQ(r.disk.entries[0].reason, "the catalogue points outside the image");
}

}  // namespace
}  // namespace zx::disk::test
