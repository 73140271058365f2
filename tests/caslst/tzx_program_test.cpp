// SPDX-License-Identifier: GPL-3.0-or-later
// The built caslst on .TZX files made here, and on the .TAP of the same blocks.
#include <gtest/gtest.h>

#include "listing_fixture.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "support/tzx_blocks.h"

namespace zx::caslst {
namespace {

using test::Bytes;
using test::concat;
using test::headerBlock;
using test::tapeBlock;
using zx::test::runProgram;
using zx::test::RunOptions;
using zx::test::RunResult;
using zx::test::TempDir;
namespace tzx = zx::test::tzx;

// A .TAP block without its length word: what a .TZX data block carries.
Bytes data(const Bytes& tapBlock) { return Bytes(tapBlock.begin() + 2, tapBlock.end()); }

const Bytes kCodeHeader = data(headerBlock(3, "code", 3, 32768, 32768));
const Bytes kCode = data(tapeBlock(255, {243, 175, 0}));
const std::string kCodeLine = "BYTES \"code      \"  Len=     3  Adr=  32768  DMY= 32768  ";
const std::string kStart = "\nFILE: T.TZX\n";

RunResult run(const TempDir& dir, const std::vector<std::string>& args) {
  RunOptions options;
  options.cwd = dir.path();
  return runProgram("caslst", args, options);
}

std::string boxWith(const std::string& message) {
  return "The following error has occurred:\n   " + message + "\n";
}

struct TzxCase {
  std::string name;
  Bytes file;
  std::string listing;  // standard output
  std::string message;  // in the box; empty: none, and exit status 0
  std::string reason = {};  // the tape reader's, on standard error behind the message
};

void expectListing(const TempDir& dir, const TzxCase& c, const std::string& options = "") {
  SCOPED_TRACE(c.name);
  dir.write("T.TZX", c.file);
  RunResult r = run(dir, {"t.tzx", options});
  EXPECT_EQ(r.out, c.listing);
  if (c.message.empty()) {
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exitStatus, 0);
  } else {
    EXPECT_NE(r.err.find(boxWith(c.message)), std::string::npos) << r.err;
    EXPECT_EQ(r.exitStatus, 1);
  }
}

std::vector<TzxCase> dataCases() {
  const std::string line = kStart + kCodeLine + "Blk=    3\n";
  Bytes zeroLength = {0x10, 0, 0, 0, 0};  // pause, length 0: no flag at all
  Bytes bigHeader = data(tapeBlock(0, Bytes(18)));
  Bytes badSum = kCode;
  badSum.back() ^= 1;
  Bytes withoutMinor = tzx::fileHeader();
  withoutMinor.pop_back();
  return {
      {"standardBlocks", tzx::join({tzx::fileHeader(), tzx::standardBlock(kCodeHeader), tzx::standardBlock(kCode)}),
       line, ""},
      {"turboBlocks", tzx::join({tzx::fileHeader(), tzx::turboBlock(kCodeHeader), tzx::turboBlock(kCode)}), line, ""},
      {"pureDataBlocks", tzx::join({tzx::fileHeader(), tzx::pureDataBlock(kCodeHeader), tzx::pureDataBlock(kCode)}),
       line, ""},
      {"turboLastByteOfThreeBitsTakenWhole",
       tzx::join({tzx::fileHeader(), tzx::standardBlock(kCodeHeader), tzx::turboBlock(kCode, 3)}), line, ""},
      {"pureDataLastByteOfOneBitTakenWhole",
       tzx::join({tzx::fileHeader(), tzx::standardBlock(kCodeHeader), tzx::pureDataBlock(kCode, 1)}), line, ""},
      {"versionOneOneZero", tzx::join({tzx::fileHeader(1, 10), tzx::standardBlock(kCode)}),
       kStart + "BLOCK     3\n", ""},
      {"signatureAndVersionOnly", tzx::fileHeader(), "\nFILE: T.TZX", ""},
      {"signatureWithoutItsVersion", withoutMinor,
       "\nFILE: T.TZX", "Unexpected end of tape file!"},
      {"lengthZero", tzx::join({tzx::fileHeader(), zeroLength}), "\nFILE: T.TZX", "Length of block is 0!"},
      {"flagThree", tzx::join({tzx::fileHeader(), tzx::turboBlock(data(tapeBlock(3, {1})))}), "\nFILE: T.TZX",
       "Block flag marks neither header nor block!"},
      {"headerOfTwentyBytes", tzx::join({tzx::fileHeader(), tzx::pureDataBlock(bigHeader)}), "\nFILE: T.TZX",
       "Header has not the expected length!"},
      {"checksum", tzx::join({tzx::fileHeader(), tzx::standardBlock(kCodeHeader), tzx::turboBlock(badSum)}),
       kStart + kCodeLine + "\n", "Checksum of block does not match!"},
      {"largestTurboBlock", tzx::join({tzx::fileHeader(), tzx::turboBlock(data(tapeBlock(255, Bytes(49152))))}),
       kStart + "BLOCK 49152\n", ""},
      {"turboBlockOverFortyEightK",
       tzx::join({tzx::fileHeader(), tzx::turboBlock(data(tapeBlock(255, Bytes(49153))))}), "\nFILE: T.TZX",
       "A block > 48K found!"},
      {"undefinedId", tzx::join({tzx::fileHeader(), tzx::standardBlock(kCodeHeader), {0x36, 0, 0, 0, 0},
                                 tzx::standardBlock(kCode)}),
       kStart + kCodeLine + "\n", "Unknown block type in TZX file!"},
      {"undefinedIdFirst", tzx::join({tzx::fileHeader(), {0x00}}), "\nFILE: T.TZX",
       "Unknown block type in TZX file!"},
  };
}

TEST(TzxProgram, dataBlocksListAsTheirTapBlocksWithTheSameChecks) {
  TempDir dir;
  for (const TzxCase& c : dataCases()) expectListing(dir, c);
}

TEST(TzxProgram, everyOtherKindBetweenTwoDataBlocksIsSteppedOver) {
  TempDir dir;
  for (const tzx::NamedBlock& other : tzx::nonDataBlocks()) {
    expectListing(dir, {other.name,
                        tzx::join({tzx::fileHeader(), tzx::standardBlock(kCodeHeader), other.bytes,
                                   tzx::turboBlock(kCode)}),
                        kStart + kCodeLine + "Blk=    3\n", ""});
  }
}

// Cut inside each field of the blocks (and for data blocks inside the data):
// the header before them is listed, then the tape ends short.
TEST(TzxProgram, aBlockCutAtEachOfItsFieldsEndsTheTape) {
  const struct {
    const char* name;
    Bytes block;
    std::vector<std::size_t> cuts;  // bytes of the block left
  } blocks[] = {
      {"standard", tzx::standardBlock(kCode), {1, 2, 3, 4, 5, 6, 7}},
      // id, pilot, sync 1, sync 2, zero, one, pilot length, used bits, pause, length, data
      {"turbo", tzx::turboBlock(kCode), {1, 2, 3, 5, 7, 9, 11, 13, 14, 15, 16, 17, 18, 19, 21}},
      // id, zero, one, used bits, pause, length, data
      {"pureData", tzx::pureDataBlock(kCode), {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 13}},
      {"archiveInfo", tzx::archiveInfoBlock({{0, "Example"}}), {1, 2, 3, 4, 5, 6, 10}},
      // id, the 16-byte name, length, data
      {"customInfo", tzx::nonDataBlocks()[24].bytes, {1, 5, 16, 17, 18, 20, 21, 23}},
      {"extension", {0x4B, 2, 0, 0, 0, 9, 9}, {1, 3, 5, 6}},
  };
  TempDir dir;
  for (const auto& b : blocks) {
    for (std::size_t cut : b.cuts) {
      ASSERT_LT(cut, b.block.size()) << b.name;
      Bytes file = tzx::join({tzx::fileHeader(), tzx::standardBlock(kCodeHeader)});
      file.insert(file.end(), b.block.begin(), b.block.begin() + static_cast<long>(cut));
      expectListing(dir, {std::string(b.name) + " cut to " + std::to_string(cut), file, kStart + kCodeLine + "\n",
                          "Unexpected end of tape file!"});
    }
  }
}

TEST(TzxProgram, aNameWithoutExtensionIsATapFirstThenATzx) {
  const Bytes tzxFile = tzx::join({tzx::fileHeader(), tzx::standardBlock(kCode)});
  const Bytes tapFile = tapeBlock(255, {1});
  {
    TempDir dir;
    dir.write("game.tzx", tzxFile);
    RunResult r = run(dir, {"game"});
    EXPECT_EQ(r.out, "\nFILE: GAME.TZX\nBLOCK     3\n");
    EXPECT_EQ(r.exitStatus, 0);
    dir.write("GAME.TAP", tapFile);
    r = run(dir, {"game"});
    EXPECT_EQ(r.out, "\nFILE: GAME.TAP\nBLOCK     1\n");
  }
  {
    // The signature decides, whatever the extension.
    TempDir dir;
    dir.write("GAME.TAP", tzxFile);
    dir.write("OTHER.BLK", tzxFile);
    EXPECT_EQ(run(dir, {"game"}).out, "\nFILE: GAME.TAP\nBLOCK     3\n");
    EXPECT_EQ(run(dir, {"other.blk"}).out, "\nFILE: OTHER.BLK\nBLOCK     3\n");
    RunResult r = run(dir, {"none"});
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(boxWith("Disk read error!")), std::string::npos);
    EXPECT_NE(r.err.find("Syntax: CASLST <.TAP/.TZX> [P] [V] [C] [H] [W] [G] [E] [K]"), std::string::npos);
  }
}

// The same blocks as a .TAP and as a .TZX, the .TZX with every kind of data
// block and other blocks between them.
struct TwoTapes {
  Bytes tap;
  Bytes tzx;
};

TwoTapes sameBlocks(const std::vector<Bytes>& tapBlocks) {
  TwoTapes t;
  t.tzx = tzx::fileHeader();
  std::vector<tzx::NamedBlock> others = tzx::nonDataBlocks();
  for (std::size_t i = 0; i < tapBlocks.size(); ++i) {
    test::add(t.tap, tapBlocks[i]);
    const Bytes d = data(tapBlocks[i]);
    test::add(t.tzx, i % 3 == 0 ? tzx::standardBlock(d) : i % 3 == 1 ? tzx::turboBlock(d) : tzx::pureDataBlock(d));
    test::add(t.tzx, others[i % others.size()].bytes);
  }
  return t;
}

std::vector<Bytes> programAndFriends() {
  Bytes program = concat({test::basicLine(10, {245, '"', 'A', 144, '"'}), test::basicLine(20, {226})});
  const unsigned programLength = static_cast<unsigned>(program.size());
  test::add(program, concat({{0x78}, test::smallInteger(5)}));
  return {
      headerBlock(0, "prog", static_cast<unsigned>(program.size()), 10, programLength),
      tapeBlock(255, program),
      headerBlock(3, "code", 4, 32768, 32768),
      tapeBlock(255, {0x41, 0x90, 0x60, 0x7F}),
      headerBlock(1, "nums", 0, 0, 0),
      tapeBlock(255, {7, 8}),
  };
}

TEST(TzxProgram, listsAsTheTapOfTheSameBlocksWithEveryOptionLetter) {
  std::vector<Bytes> refused = programAndFriends();
  refused.insert(refused.begin() + 2, tapeBlock(3, {1, 2}));
  const TwoTapes tapes[] = {sameBlocks(programAndFriends()), sameBlocks(refused)};
  TempDir dir;
  for (const TwoTapes& t : tapes) {
    dir.write("GAME.TAP", t.tap);
    dir.write("GAME.TZX", t.tzx);
    for (const char* options : {"", "P", "V", "C", "H", "W", "G", "E", "K", "PVCWG", "PVCHWGEK", "KE"}) {
      SCOPED_TRACE(options);
      RunResult fromTap = run(dir, {"game.tap", options});
      RunResult fromTzx = run(dir, {"game.tzx", options});
      ASSERT_TRUE(fromTap.out.starts_with("\nFILE: GAME.TAP"));
      ASSERT_TRUE(fromTzx.out.starts_with("\nFILE: GAME.TZX"));
      EXPECT_EQ(fromTzx.out.substr(15), fromTap.out.substr(15));
      EXPECT_EQ(fromTzx.err, fromTap.err);
      EXPECT_EQ(fromTzx.exitStatus, fromTap.exitStatus);
      EXPECT_GT(fromTap.out.size(), 25u);
    }
  }
}

TEST(TzxProgram, keepGoingListsBothProgramsAroundARefusedBlock) {
  const Bytes program = test::basicLine(10, {226});
  const std::vector<Bytes> blocks = {
      headerBlock(0, "first", 6, 10, 6),   tapeBlock(255, program),
      tapeBlock(0, Bytes(57)),  // a 59-byte header of a drum kit
      tapeBlock(3, {1, 2, 3}),  // a 128K bank
      headerBlock(0, "second", 6, 10, 6), tapeBlock(255, program),
  };
  const TwoTapes t = sameBlocks(blocks);
  const std::string listing =
      "PROGR \"first     \"  Len=     6  LINE=    10  PRG=     6  Blk=    6\n"
      "  10 STOP \n"
      "*** Header has not the expected length!\n"
      "*** Block flag marks neither header nor block!\n"
      "PROGR \"second    \"  Len=     6  LINE=    10  PRG=     6  Blk=    6\n"
      "  10 STOP \n";
  TempDir dir;
  dir.write("GAME.TAP", t.tap);
  dir.write("GAME.TZX", t.tzx);
  for (const char* name : {"GAME.TAP", "GAME.TZX"}) {
    SCOPED_TRACE(name);
    RunResult r = run(dir, {name, "kp"});
    EXPECT_EQ(r.out, "\nFILE: " + std::string(name) + "\n" + listing);
    EXPECT_EQ(r.err, "");  // every message is in the listing
    EXPECT_EQ(r.exitStatus, 1);

    // Without K the walk ends at the refused block, as ever.
    r = run(dir, {name, "P"});
    EXPECT_EQ(r.out, "\nFILE: " + std::string(name) + "\n" + listing.substr(0, listing.find("***")));
    EXPECT_NE(r.err.find(boxWith("Header has not the expected length!")), std::string::npos);
    EXPECT_EQ(r.exitStatus, 1);
  }
}

TEST(TzxProgram, keepGoingStillEndsAtTheEndOfTheFileAndAtAnUnknownBlock) {
  Bytes badSum = kCode;
  badSum.back() ^= 1;
  const TzxCase cases[] = {
      // The header's line ends before the message; the refused block takes the
      // place of its data block.
      {"openHeaderLineThenRefusal",
       tzx::join({tzx::fileHeader(), tzx::standardBlock(kCodeHeader), tzx::turboBlock(badSum),
                  tzx::standardBlock(kCode)}),
       kStart + kCodeLine + "\n*** Checksum of block does not match!\nBLOCK     3\n", "K"},
      {"refusalAsFirstBlock", tzx::join({tzx::fileHeader(), tzx::standardBlock(badSum), tzx::standardBlock(kCode)}),
       kStart + "*** Checksum of block does not match!\nBLOCK     3\n", "K"},
      {"refusalThenCut",
       tzx::join({tzx::fileHeader(), tzx::standardBlock(badSum), {0x11, 0x78}}),
       kStart + "*** Checksum of block does not match!\n", "Unexpected end of tape file!",
       "the file ends 17 bytes short of TZX block 0x11 at offset 20"},
      {"refusalThenUnknownBlock",
       tzx::join({tzx::fileHeader(), tzx::standardBlock(badSum), {0x3F}, tzx::standardBlock(kCode)}),
       kStart + "*** Checksum of block does not match!\n", "Unknown block type in TZX file!",
       "unknown TZX block id 0x3F at offset 20"},
      {"overFortyEightKWholeIsSteppedOver",
       tzx::join({tzx::fileHeader(), tzx::turboBlock(data(tapeBlock(255, Bytes(49153)))),
                  tzx::standardBlock(kCode)}),
       kStart + "*** A block > 48K found!\nBLOCK     3\n", "K"},
  };
  TempDir dir;
  for (const TzxCase& c : cases) {
    SCOPED_TRACE(c.name);
    dir.write("T.TZX", c.file);
    RunResult r = run(dir, {"t.tzx", "K"});
    EXPECT_EQ(r.out, c.listing);
    EXPECT_EQ(r.exitStatus, 1);
    if (c.message == "K") {
      EXPECT_EQ(r.err, "");
    } else {
      EXPECT_NE(r.err.find(boxWith(c.message)), std::string::npos) << r.err;
      // With E the last message ends the listing instead.
      r = run(dir, {"t.tzx", "KE"});
      EXPECT_EQ(r.out, c.listing + "*** " + c.message + "\n");
      EXPECT_EQ(r.err, "caslst: t.tzx: " + c.reason + "\n");
    }
  }
}

}  // namespace
}  // namespace zx::caslst
