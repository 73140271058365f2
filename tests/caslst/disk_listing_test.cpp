// SPDX-License-Identifier: GPL-3.0-or-later
// CASLST over TR-DOS and +3 disk images: the disk line, each file as a tape's
// header and data block with the same bytes would list, the broken entries
// as "*** " lines with the rest listed, and which files are disks at all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "caslst/disk_listing.h"
#include "caslst/lister.h"
#include "common/files.h"
#include "listing_fixture.h"
#include "support/disk_images.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace zx::caslst {
namespace {

using test::Bytes;
using test::concat;
using test::headerBlock;
using test::Listing;
using test::tapeBlock;
namespace img = zx::test::disk;

std::string listed(std::string_view name, const Bytes& image, ListerOptions options = {}) {
  Listing listing(options);
  listTape(listing.state, name, image);
  finishListing(listing.state);
  return listing.text();
}

ListerOptions pvc() {
  ListerOptions o;
  o.program = o.variables = o.code = true;
  return o;
}

// 10 PRINT "hi", then the variable a=7 and the end of the variables.
const Bytes kProgram = test::basicLine(10, {245, '"', 'h', 'i', '"'});
const Bytes kData = concat({kProgram, {0x61}, test::smallInteger(7), {0x80}});
const auto kProgramLength = static_cast<unsigned>(kProgram.size());
const Bytes kCode = {0xF3, 0xC9, 0x41, 0x42};

const img::TrdosFile kTrProgram = img::trdosBasic("prog", kData, kProgramLength, 10);
const img::TrdosFile kTrCode = img::trdosCode("code", 32768, kCode);

Bytes plus3Image(bool extended) {
  return img::plus3Dsk(img::plus3Data({{"PROG", "BAS", img::plus3File(0, 10, kProgramLength, kData)},
                                       {"CODE", "BIN", img::plus3File(3, 32768, 32768, kCode)}}),
                       extended);
}

// Each line that names a file starts a section: that line with its quoted
// name cut out, and the lines up to the next one.
std::vector<std::string> fileSections(const std::string& text) {
  std::vector<std::string> sections;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at + 1);
    at = end + 1;
    const std::size_t open = line.find('"');
    const bool names = line.size() > 6 && line[5] == ' ' && open == 6 && !line.starts_with("DISK");
    if (names) {
      line.erase(open, line.find('"', open + 1) - open + 1);
      sections.push_back(line);
    } else if (!sections.empty()) {
      sections.back() += line;
    }
  }
  return sections;
}

TEST(DiskListing, eachFormatListsItsDiskLineAndEntries) {
  const std::string progLine = "PROGR \"prog    .B\"  Len=    17  LINE=    10  PRG=    10  Blk=   17\n";
  const std::string codeLine = "BYTES \"code    .C\"  Len=     4  Adr=  32768  DMY= 32768  Blk=    4\n";
  img::TrdosFile deleted = img::trdosCode("old", 0, {1});
  deleted.header[0] = 1;  // deleted: counted, not listed
  const img::TrdosFile notes = img::trdosFile("notes", '#', 0, 3, {'a', 'b', 'c'});
  ListerOptions hold;
  hold.holdHeaders = true;
  struct Case {
    std::string name;
    Bytes image;
    ListerOptions options;
    std::string expected;
  } cases[] = {
      // 40 tracks, one side: 640 sectors, 16 of them track 0, 4 taken.
      {"T.TRD", img::trdImage({kTrProgram, deleted, kTrCode, notes}, "LABEL", 0x19), {},
       "\nFILE: T.TRD\nDISK  TR-DOS TRD  \"LABEL   \"  Files=     4  Deleted=     1  Free= 158720\n" + progLine +
           codeLine + "OTHER \"notes   .#\"  Len=     3  Blk=    3\n"},
      {"T.SCL", img::sclImage({kTrProgram, kTrCode}), {}, "\nFILE: T.SCL\nDISK  TR-DOS SCL  Files=     2\n" + progLine + codeLine},
      {"T.$B", img::hobetaFile(kTrProgram), {}, "\nFILE: T.$B\nDISK  Hobeta  Files=     1\n" + progLine},
      // 39 data tracks of 9K, 2K of directory, 1K each file taken.
      {"T.DSK", plus3Image(false), {},
       "\nFILE: T.DSK\nDISK  +3 DSK  Files=     2  Free= 175104\n"
       "PROGR \"PROG    .BAS\"  Len=    17  LINE=    10  PRG=    10  Blk=   17\n"
       "BYTES \"CODE    .BIN\"  Len=     4  Adr=  32768  DMY= 32768  Blk=    4\n"},
      {"E.DSK", img::plus3Dsk(img::plus3Data({{"RAW", "", kCode}}), true), {},
       "\nFILE: E.DSK\nDISK  +3 DSK  Files=     1  Free= 176128\nOTHER \"RAW     .   \"  Len=   128  Blk=  128\n"},
      // H: an empty line for the disk line and for each entry's.
      {"H.SCL", img::sclImage({kTrProgram, kTrCode}), hold, "\nFILE: H.SCL\n\n\nBLOCK    17\n\nBLOCK     4\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(listed(c.name, c.image, c.options), c.expected);
  }
}

// The same program, variables and code on every disk kind and on a tape.
TEST(DiskListing, aProgramWithVariablesListsAsTheSameBytesOnATape) {
  const Bytes tape = concat({headerBlock(0, "prog", static_cast<unsigned>(kData.size()), 10, kProgramLength),
                             tapeBlock(255, kData), headerBlock(3, "code", 4, 32768, 32768), tapeBlock(255, kCode)});
  const std::vector<std::string> expected = fileSections(listed("T.TAP", tape, pvc()));
  ASSERT_EQ(expected.size(), 2u);
  ASSERT_NE(expected[0].find("VAR a=7\n"), std::string::npos) << expected[0];
  struct Case {
    std::string name;
    Bytes image;
  } cases[] = {
      {"T.TRD", img::trdImage({kTrProgram, kTrCode}, "LABEL")},
      {"T.SCL", img::sclImage({kTrProgram, kTrCode})},
      {"T.DSK", plus3Image(false)},
      {"X.DSK", plus3Image(true)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(fileSections(listed(c.name, c.image, pvc())), expected);
  }
  EXPECT_EQ(fileSections(listed("T.$B", img::hobetaFile(kTrProgram), pvc())),
            std::vector<std::string>{expected[0]});
}

// The bundled disks hold the files of BASIC.TAP, CODE.TAP and SCREEN.TAP.
TEST(DiskListing, theExampleDisksListAsTheExampleTapes) {
  auto example = [](const std::string& name) {
    Bytes bytes;
    EXPECT_TRUE(readWholeFile(std::string(ZX_EXAMPLES_DIR) + "/" + name, bytes, 1 << 20)) << name;
    return bytes;
  };
  std::vector<std::string> tapes;
  for (const char* tape : {"BASIC.TAP", "CODE.TAP", "SCREEN.TAP"})
    for (const std::string& s : fileSections(listed(tape, example(tape), pvc()))) tapes.push_back(s);
  ASSERT_EQ(tapes.size(), 3u);
  struct Case {
    std::string name;
    std::size_t files;  // the first ones are the tapes'
  } cases[] = {{"DISK.TRD", 3}, {"DISK.SCL", 3}, {"EXAMPLE.$B", 1}, {"DISK.DSK", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> disk = fileSections(listed(c.name, example(c.name), pvc()));
    ASSERT_GE(disk.size(), c.files);
    disk.resize(c.files);
    EXPECT_EQ(disk, std::vector<std::string>(tapes.begin(), tapes.begin() + static_cast<std::ptrdiff_t>(c.files)));
  }
}

TEST(DiskListing, aBrokenEntryIsAStarLineAndTheNextIsListed) {
  const std::string codeLine = "BYTES \"code    .C\"  Len=     4  Adr=  32768  DMY= 32768  Blk=    4\n";
  // The first entry's sectors, given as track 0 sector 0 or past the image.
  auto trdPointing = [](std::uint8_t track) {
    Bytes image = img::trdImage({kTrCode, kTrCode}, "LABEL", 0x19);
    image[15] = track;
    return image;
  };
  Bytes garbage = img::trdImage({kTrCode, kTrCode}, "LABEL", 0x19);
  garbage[3] = 7;  // a control code in the name
  img::TrdosFile tooFew = img::trdosCode("code", 32768, Bytes(300, 0xAA));
  tooFew.header[13] = 1;  // one sector for 300 bytes
  tooFew.sectors.resize(img::kTrdosSector);
  Bytes badHobeta = img::hobetaFile(kTrCode);
  badHobeta[15] ^= 1;
  // Both extents of a 17K file name the same blocks.
  Bytes looped = img::plus3Data({{"BIG", "BIN", img::plus3File(3, 0, 32768, Bytes(17000, 1))},
                                 {"CODE", "BIN", img::plus3File(3, 32768, 32768, kCode)}});
  std::copy(looped.begin() + 16, looped.begin() + 32, looped.begin() + 48);
  struct Case {
    std::string name;
    Bytes image;
    std::string entries;  // the lines behind the disk line
  } cases[] = {
      {"OUT.TRD", trdPointing(200),
       "BYTES \"code    .C\"  Len=     4  Adr=  32768  DMY= 32768  Blk=    0\n"
       "*** the catalogue points outside the image\n" + codeLine},
      {"ZERO.TRD", trdPointing(0),
       "BYTES \"code    .C\"  Len=     4  Adr=  32768  DMY= 32768  Blk=    0\n"
       "*** the catalogue points outside the disk's files\n" + codeLine},
      {"GARBAGE.TRD", garbage,
       "BYTES \"cod\xA8    .C\"  Len=     4  Adr=  32768  DMY= 32768  Blk=    0\n*** catalogue entry of garbage\n" + codeLine},
      {"CUT.TRD", img::trdImage({kTrCode, img::trdosCode("code", 32768, Bytes(600, 0x55))}, "LABEL", 0x19, 17 * 256 + 100),
       codeLine +
       "BYTES \"code    .C\"  Len=   600  Adr=  32768  DMY= 32768  Blk=  100\n"
       "*** file cut short by the image's end: 100 of 600 bytes\n"},
      {"FEW.SCL", img::sclImage({tooFew, kTrCode}),
       "BYTES \"code    .C\"  Len=   300  Adr=  32768  DMY= 32768  Blk=  256\n"
       "*** sector count too small for the length: 1 sectors for 300 bytes\n" + codeLine},
      {"BAD.$C", badHobeta,
       "BYTES \"code    .C\"  Len=     4  Adr=  32768  DMY= 32768  Blk=    4\n"
       "*** the Hobeta header checksum does not match\n"},
      {"LOOP.DSK", img::plus3Dsk(looped, false),
       "BYTES \"BIG     .BIN\"  Len= 17000  Adr=      0  DMY= 32768  Blk=16256\n*** the extent chain loops\n"
       "BYTES \"CODE    .BIN\"  Len=     4  Adr=  32768  DMY= 32768  Blk=    4\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Listing listing;
    listTape(listing.state, c.name, c.image);
    EXPECT_TRUE(finishListing(listing.state));  // the exit status is 1
    EXPECT_EQ(listing.state.message, "");
    const std::string text = listing.text();
    const std::size_t entries = text.find('\n', text.find("\nDISK") + 1) + 1;
    EXPECT_EQ(text.substr(entries), c.entries);
  }
}

// A +3 file without a PLUS3DOS header may pass 64K: its dump counts on.
TEST(DiskListing, aHeaderlessFilePast64KIsDumpedWithOffsetsPast65535) {
  Bytes big(70000);
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<std::uint8_t>(i >> 8);
  ListerOptions code;
  code.code = true;
  const std::string text = listed("BIG.DSK", img::plus3Dsk(img::plus3Data({{"BIG", "BIN", big}}), false), code);
  // 547 records of 128 bytes; the last 16 bytes are the record's filling.
  EXPECT_NE(text.find("\nOTHER \"BIG     .BIN\"  Len= 70016  Blk=70016\n     0: 00 00"), std::string::npos) << text.substr(0, 200);
  EXPECT_NE(text.find("\n 65520: FF FF FF FF FF FF FF FF  FF FF FF FF FF FF FF FF   ........ ........\n"
                      " 65536: 00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00   ........ ........\n"),
            std::string::npos);
  EXPECT_NE(text.find("\n 69984: 11 11 11 11 11 11 11 11  11 11 11 11 11 11 11 11   ........ ........\n"
                      " 70000: E5 E5 E5 E5 E5 E5 E5 E5  E5 E5 E5 E5 E5 E5 E5 E5   ........ ........\n\n"),
            std::string::npos);
}

TEST(DiskListing, anSclSumThatDiffersIsANoteAndOneMissingEndsAsACutFile) {
  Bytes wrongSum = img::sclImage({kTrCode});
  wrongSum.back() ^= 1;
  Bytes noSum = img::sclImage({kTrCode});
  noSum.resize(noSum.size() - 4);
  const std::string lines = "DISK  TR-DOS SCL  Files=     1\n"
                            "BYTES \"code    .C\"  Len=     4  Adr=  32768  DMY= 32768  Blk=    4\n";
  Listing noted;
  listTape(noted.state, "N.SCL", wrongSum);
  EXPECT_FALSE(finishListing(noted.state));
  EXPECT_EQ(noted.text(), "\nFILE: N.SCL\nDISK  TR-DOS SCL  Files=     1\nNOTE: the SCL sum does not match\n" +
                              lines.substr(lines.find('\n') + 1));
  Listing cut;
  listTape(cut.state, "C.SCL", noSum);
  EXPECT_TRUE(finishListing(cut.state));
  EXPECT_EQ(cut.text(), "\nFILE: C.SCL\n" + lines);
  EXPECT_EQ(cut.state.message, "Unexpected end of disk image!");
  EXPECT_EQ(cut.state.cause.reason, "the image ends before the SCL sum");
}

TEST(DiskListing, aDiskIsKnownByItsSignatureThenItsExtensionAndATapeNameStaysATape) {
  const Bytes trd = img::trdImage({kTrCode}, "LABEL", 0x19);
  const Bytes tape = concat({headerBlock(3, "code", 4, 32768, 32768), tapeBlock(255, kCode)});
  Bytes tzx = trd;  // a .TZX whose bytes hold a TRD's signature
  const std::string_view tzxSignature = "ZXTape!\x1A\x01\x14";
  std::copy(tzxSignature.begin(), tzxSignature.end(), tzx.begin());
  using disk::DiskFormat;
  struct Case {
    std::string name;
    Bytes bytes;
    std::optional<DiskFormat> format;
  } cases[] = {
      {"GAME", img::sclImage({kTrCode}), DiskFormat::scl},
      {"GAME.BIN", plus3Image(true), DiskFormat::plus3Dsk},
      {"-", trd, DiskFormat::trd},
      {"A.ZIP:GAME.$C", img::hobetaFile(kTrCode), DiskFormat::hobeta},
      // No signature: the extension's format, whose reader then judges the bytes.
      {"GAME.SCL", tape, DiskFormat::scl},
      {"GAME.!b", tape, DiskFormat::hobeta},
      // A tape's bytes may hold a TRD's two bytes: its name keeps it a tape.
      {"GAME.TAP", trd, std::nullopt},
      {"GAME.tzx", trd, std::nullopt},
      {"GAME.BIN", tzx, std::nullopt},
      {"GAME", tape, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(diskFormatOf(c.name, c.bytes), c.format);
  }
}

TEST(DiskListing, anImageItsFormatCannotReadIsOneMessage) {
  struct Case {
    std::string name;
    Bytes bytes;
    std::string message, reason;
  } cases[] = {
      {"SHORT.TRD", Bytes(100, 0), "Unexpected end of disk image!",
       "the image ends before the TR-DOS disk information sector"},
      {"TAPE.SCL", Bytes(300, 0), "Wrong format of disk image!", "no SCL signature \"SINCLAIR\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Listing listing;
    listTape(listing.state, c.name, c.bytes);
    EXPECT_TRUE(finishListing(listing.state));
    EXPECT_EQ(listing.text(), "\nFILE: " + c.name);
    EXPECT_EQ(listing.state.message, c.message);
    EXPECT_EQ(listing.state.cause.reason, c.reason);
  }
}

// --bas: a disk's programs as the same bytes on a tape give them, but for
// the lines that name the program and where it was found.
TEST(DiskListing, basTextOfADiskProgramIsThatOfTheSameBytesOnATape) {
  auto basText = [](std::string_view name, const Bytes& bytes) {
    ListerOptions options;
    options.basText = true;
    Listing listing(options);
    listTape(listing.state, name, bytes);
    EXPECT_FALSE(finishListing(listing.state)) << name;
    std::string kept, text = listing.text();
    for (std::size_t at = 0, end; at < text.size(); at = end + 1) {
      end = text.find('\n', at);
      const std::string line = text.substr(at, end - at + 1);
      if (!line.starts_with("# program:") && !line.starts_with("# source:")) kept += line;
    }
    return kept;
  };
  const Bytes tape = concat({headerBlock(0, "prog", static_cast<unsigned>(kData.size()), 10, kProgramLength),
                             tapeBlock(255, kData)});
  const std::string expected = basText("T.TAP", tape);
  ASSERT_NE(expected.find("10 PRINT \"hi\"\n"), std::string::npos) << expected;
  struct Case {
    std::string name;
    Bytes image;
  } cases[] = {
      {"T.TRD", img::trdImage({kTrCode, kTrProgram}, "LABEL")},
      {"T.SCL", img::sclImage({kTrProgram})},
      {"T.$B", img::hobetaFile(kTrProgram)},
      {"T.DSK", img::plus3Dsk(img::plus3Data({{"prog", "BAS", img::plus3File(0, 10, kProgramLength, kData)}}), true)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(basText(c.name, c.image), expected);
  }
  ListerOptions options;
  options.basText = true;
  Listing listing(options);
  Bytes broken = img::sclImage({kTrCode, kTrProgram});
  broken.resize(broken.size() - 4 - 256);  // the program's sector and the sum
  listTape(listing.state, "CUT.SCL", broken);
  EXPECT_TRUE(finishListing(listing.state));
  EXPECT_EQ(listing.text(), "# disk file 2 of CUT.SCL refused: the catalogue points outside the image\n");
  EXPECT_EQ(listing.state.message, "Unexpected end of disk image!");
}

// A name without extension finds the disk after .TAP and .TZX; a broken
// entry or a cut image makes the exit status 1, the cut one with its reason.
TEST(DiskListing, theProgramFindsListsAndReportsADisk) {
  zx::test::TempDir dir;
  Bytes broken = img::trdImage({kTrCode, kTrCode}, "LABEL", 0x19);
  broken[15] = 200;  // the first file's track: past the image
  dir.write("game.trd", broken);
  Bytes noSum = img::sclImage({kTrCode});
  noSum.resize(noSum.size() - 4);
  dir.write("cut.scl", noSum);
  const zx::test::RunResult game = zx::test::runProgram("caslst", {"game"}, {.cwd = dir.path()});
  EXPECT_EQ(game.exitStatus, 1);
  EXPECT_EQ(game.err, "");
  EXPECT_TRUE(game.out.starts_with("\nFILE: GAME.TRD\nDISK  TR-DOS TRD  \"LABEL   \"")) << game.out;
  EXPECT_NE(game.out.find("\n*** the catalogue points outside the image\nBYTES"), std::string::npos) << game.out;
  const zx::test::RunResult cut = zx::test::runProgram("caslst", {"cut.scl"}, {.cwd = dir.path()});
  EXPECT_EQ(cut.exitStatus, 1);
  EXPECT_TRUE(cut.err.starts_with("caslst: cut.scl: the image ends before the SCL sum\n")) << cut.err;
  EXPECT_NE(cut.err.find("\n   Unexpected end of disk image!\n"), std::string::npos) << cut.err;
}

}  // namespace
}  // namespace zx::caslst
