// SPDX-License-Identifier: GPL-3.0-or-later
// Which disk format a file is, by its bytes and by its extension, and the
// bundled example disks.
#include <filesystem>

#include "common/files.h"
#include "disk_fixture.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace zx::disk::test {
namespace {

TEST(DiskDetection, signatureNamesTheFormat) {
  const img::TrdosFile file = img::trdosCode("code", 0, counting(10));
  Bytes trdWithBadType = img::trdImage({file}, "", 0x19);
  trdWithBadType[8 * 256 + 227] = 0x20;
  Bytes hobetaWithBadSum = img::hobetaFile(file);
  hobetaWithBadSum[15] ^= 1;
  const struct {
    const char* what;
    Bytes bytes;
    std::optional<DiskFormat> format;
  } cases[] = {
      {"TRD", img::trdImage({file}, "", 0x19), DiskFormat::trd},
      {"TRD of an unknown disk type", trdWithBadType, std::nullopt},
      {"SCL", img::sclImage({file}), DiskFormat::scl},
      {"Hobeta", img::hobetaFile(file), DiskFormat::hobeta},
      {"Hobeta with a wrong checksum", hobetaWithBadSum, std::nullopt},
      {"standard DSK", img::plus3Dsk({}, false), DiskFormat::plus3Dsk},
      {"extended DSK", img::plus3Dsk({}, true), DiskFormat::plus3Dsk},
      {"a tape", {19, 0, 0, 3, 'n', 'a', 'm', 'e'}, std::nullopt},
      {"nothing", {}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(detectDiskFormat(c.bytes), c.format);
  }
}

TEST(DiskDetection, extensionNamesTheFormat) {
  const struct {
    const char* extension;
    std::optional<DiskFormat> format;
  } cases[] = {
      {"TRD", DiskFormat::trd}, {"trd", DiskFormat::trd},    {"SCL", DiskFormat::scl},
      {"dsk", DiskFormat::plus3Dsk}, {"$B", DiskFormat::hobeta}, {"!c", DiskFormat::hobeta},
      {"$", std::nullopt},      {"TAP", std::nullopt},        {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.extension);
    EXPECT_EQ(diskFormatForExtension(c.extension), c.format);
  }
}

// The bundled disks hold the files of the bundled tapes.
constexpr const char* kExampleDisks[] = {"DISK.TRD", "DISK.SCL", "EXAMPLE.$B", "DISK.DSK"};

TEST(DiskExamples, everyExampleDiskReadsSound) {
  const struct {
    const char* file;
    DiskFormat format;
    std::size_t entries;
  } cases[] = {{"DISK.TRD", DiskFormat::trd, 4},
               {"DISK.SCL", DiskFormat::scl, 3},
               {"EXAMPLE.$B", DiskFormat::hobeta, 1},
               {"DISK.DSK", DiskFormat::plus3Dsk, 4}};
  Bytes tape;
  ASSERT_TRUE(readWholeFile(std::string(ZX_EXAMPLES_DIR) + "/BASIC.TAP", tape, 1 << 20));
  // The data block's body: behind the 21 bytes of the header block and the data block's length and flag.
  const Bytes program(tape.begin() + 21 + 3, tape.end() - 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    Bytes image;
    ASSERT_TRUE(readWholeFile(std::string(ZX_EXAMPLES_DIR) + "/" + c.file, image, 1 << 20));
    ASSERT_EQ(detectDiskFormat(image), c.format);
    const DiskResult r = readDisk(c.format, image);
    ASSERT_TRUE(r.ok()) << r.message;
    EXPECT_EQ(r.disk.note, "");
    ASSERT_EQ(r.disk.entries.size(), c.entries);
    for (const DiskEntry& e : r.disk.entries) EXPECT_EQ(e.reason, "") << e.name;
    const DiskEntry& first = r.disk.entries[0];
    EXPECT_EQ(first.kind, EntryKind::program);
    EXPECT_EQ(first.param1, 10);
    EXPECT_EQ(asBytes(first.data()), program);
  }
}

TEST(DiskExamples, generatorMakesTheFilesThatAreBundled) {
  zx::test::TempDir dir;
  for (const char* tape : {"BASIC.TAP", "CODE.TAP", "SCREEN.TAP"})
    std::filesystem::copy_file(std::string(ZX_EXAMPLES_DIR) + "/" + tape, dir.path() + "/" + tape);
  const zx::test::RunResult run = zx::test::runProgram("make_disk_examples", {dir.path()});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  for (const char* file : kExampleDisks) {
    SCOPED_TRACE(file);
    Bytes expected;
    ASSERT_TRUE(readWholeFile(std::string(ZX_EXAMPLES_DIR) + "/" + file, expected, 1 << 20));
    EXPECT_EQ(dir.read(file), expected);
  }
}

}  // namespace
}  // namespace zx::disk::test
