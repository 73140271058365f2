// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "caslst/lister.h"
#include "caslst/tape_block.h"
#include "listing_fixture.h"

namespace zx::caslst {
namespace {

using test::Bytes;
using test::concat;
using test::headerBlock;
using test::tapeBlock;

ListerOptions optionsOf(std::string_view letters) {
  std::vector<std::string> params{"GAME", std::string(letters)};
  return parseListerOptions(params);
}

struct Result {
  std::string text;
  std::string message;
};

Result listed(const Bytes& tape, std::string_view letters = "") {
  test::Listing listing(optionsOf(letters));
  listTape(listing.state, "GAME.TAP", tape);
  finishListing(listing.state);
  return {listing.text(), listing.state.message};
}

Bytes filled(std::size_t n, std::uint8_t value = 0) { return Bytes(n, value); }

// Block with its length word, flag and body as given, and a checksum byte.
Bytes rawBlock(unsigned length, std::initializer_list<int> bytes) {
  Bytes b;
  test::addWord(b, length);
  test::add(b, bytes);
  return b;
}

// A data block as the ROM loads it (flag, body, checksum), with bytes behind
// it that the length word counts too.
Bytes withSpareBytes(const Bytes& body, const Bytes& spare) {
  Bytes block = tapeBlock(255, body);
  test::add(block, spare);
  const auto length = static_cast<unsigned>(block.size() - 2);
  block[0] = static_cast<std::uint8_t>(length & 0xFF);
  block[1] = static_cast<std::uint8_t>(length >> 8);
  return block;
}

const std::string kStart = "\nFILE: GAME.TAP";

struct WalkCase {
  const char* name;
  Bytes tape;
  const char* options;
  std::string listing;
  std::string message;
};

std::vector<WalkCase> walkCases() {
  Bytes flag13 = headerBlock(3, "a\rb", 0, 0, 0);
  Bytes pound = headerBlock(3, "`\x7F", 0, 0, 0);
  Bytes badHeader = headerBlock(0, "demo", 1, 0, 0);
  badHeader[5] ^= 1;
  Bytes badData = tapeBlock(255, {1, 2, 3});
  badData[4] ^= 1;
  return {
      {"emptyTape", {}, "", kStart, ""},
      {"programHeaderAndData", concat({headerBlock(0, "demo", 345, 10, 300), tapeBlock(255, filled(345))}), "",
       kStart + "\nPROGR \"demo      \"  Len=   345  LINE=    10  PRG=   300  Blk=  345\n", ""},
      {"screenHeaderAndData",
       concat({headerBlock(3, "screen", 6912, 16384, 32768), tapeBlock(255, filled(6912))}), "",
       kStart + "\nBYTES \"screen    \"  Len=  6912  Adr=  16384  DMY= 32768  Blk= 6912\n", ""},
      {"arrayHeaders",
       concat({headerBlock(1, "nums", 10, 1, 2), tapeBlock(255, filled(10)), headerBlock(2, "chars", 5, 3, 4),
               tapeBlock(255, filled(5))}),
       "",
       kStart + "\nDATA# \"nums      \"  Len=    10  DMY=      1  DMY=     2  Blk=   10\n" +
           "DATA$ \"chars     \"  Len=     5  DMY=      3  DMY=     4  Blk=    5\n",
       ""},
      {"blockWithoutHeader", tapeBlock(255, filled(10)), "", kStart + "\nBLOCK    10\n", ""},
      {"twoHeadersInARow", concat({headerBlock(3, "one", 1, 0, 0), headerBlock(3, "two", 1, 0, 0),
                                   tapeBlock(255, {7})}),
       "",
       kStart + "\nBYTES \"one       \"  Len=     1  Adr=      0  DMY=     0  \n" +
           "BYTES \"two       \"  Len=     1  Adr=      0  DMY=     0  Blk=    1\n",
       ""},
      {"headerLastOnTape", headerBlock(3, "last", 1, 0, 0), "",
       kStart + "\nBYTES \"last      \"  Len=     1  Adr=      0  DMY=     0  \n", ""},
      {"controlInNameShownAs168", flag13, "",
       kStart + "\nBYTES \"a\xA8" "b       \"  Len=     0  Adr=      0  DMY=     0  \n", ""},
      {"poundAndCopyrightInNameUnchangedUnderW", pound, "W",
       kStart + "\nBYTES \"`\x7F        \"  Len=     0  Adr=      0  DMY=     0  \n", ""},
      {"headerType4", concat({tapeBlock(255, {1}), headerBlock(4, "x", 0, 0, 0), tapeBlock(255, {1})}), "",
       kStart + "\nBLOCK     1\n", "Wrong type of header!"},
      {"holdHeaders",
       concat({headerBlock(3, "a", 2, 0, 0), tapeBlock(255, {1, 2}), headerBlock(0, "b", 1, 0, 1),
               tapeBlock(255, {3})}),
       "H", kStart + "\n\nBLOCK     2\n\nBLOCK     1\n", ""},
      {"holdHeadersWithCodeDumpsProgramsToo",
       concat({headerBlock(3, "a", 2, 0, 0), tapeBlock(255, {1, 2}), headerBlock(0, "b", 1, 0, 1),
               tapeBlock(255, {3})}),
       "HCPV",
       kStart + "\n\nBLOCK     2\n     0: 01 02" + std::string(46, ' ') + "..\n\n\nBLOCK     1\n     0: 03" +
           std::string(49, ' ') + ".\n\n",
       ""},
      {"programWithListingAndVariables",
       concat({headerBlock(0, "p", 12, 10, 6),
               tapeBlock(255, concat({test::basicLine(10, {226}), {0x78}, test::smallInteger(5)}))}),
       "PV", kStart + "\nPROGR \"p         \"  Len=    12  LINE=    10  PRG=     6  Blk=   12\n" +
                 "  10 STOP \nVAR x=5\n\n",
       ""},
      {"programBlockIsNotDumped",
       concat({headerBlock(0, "p", 6, 10, 6), tapeBlock(255, test::basicLine(10, {226}))}), "C",
       kStart + "\nPROGR \"p         \"  Len=     6  LINE=    10  PRG=     6  Blk=    6\n", ""},
      {"programPartLongerThanBlock",
       concat({headerBlock(0, "p", 6, 10, 200), tapeBlock(255, test::basicLine(10, {226}))}), "PV",
       kStart + "\nPROGR \"p         \"  Len=     6  LINE=    10  PRG=   200  Blk=    6\n  10 STOP \n",
       "Error in variable data!"},
      {"otherHeaderAfterProgramHeaderTakesTheBlock",
       concat({headerBlock(0, "p", 6, 10, 6), headerBlock(3, "c", 1, 0, 0), tapeBlock(255, {65})}), "PC",
       kStart + "\nPROGR \"p         \"  Len=     6  LINE=    10  PRG=     6  \n" +
           "BYTES \"c         \"  Len=     1  Adr=      0  DMY=     0  Blk=    1\n" +
           "     0: 41" + std::string(49, ' ') + "A\n\n",
       ""},
      {"listerFailureDoesNotStopTheWalk",
       concat({headerBlock(0, "p", 1, 0, 0), tapeBlock(255, {0x01}), tapeBlock(255, {})}), "V",
       kStart + "\nPROGR \"p         \"  Len=     1  LINE=     0  PRG=     0  Blk=    1\n\nBLOCK     0\n",
       "Error in variable data!"},
      {"strayByteAfterLastBlock", concat({tapeBlock(255, {}), {0}}), "", kStart + "\nBLOCK     0\n",
       "Unexpected end of tape file!"},
      {"lengthWordBeyondTheFile", rawBlock(10, {255, 1}), "", kStart, "Unexpected end of tape file!"},
      {"largestBlockIsRead", tapeBlock(255, filled(49152)), "", kStart + "\nBLOCK 49152\n", ""},
      {"blockOverFortyEightK", concat({tapeBlock(255, filled(49153))}), "", kStart, "A block > 48K found!"},
      {"lengthZero", rawBlock(0, {}), "", kStart, "Length of block is 0!"},
      {"flagOne", rawBlock(2, {1, 1}), "", kStart, "Block flag marks neither header nor block!"},
      {"flag128", rawBlock(2, {128, 128}), "", kStart, "Block flag marks neither header nor block!"},
      {"headerOfTwentyBytes", tapeBlock(0, filled(18)), "", kStart, "Header has not the expected length!"},
      {"dataBlockOfNineteenIsOrdinary", tapeBlock(255, filled(17)), "", kStart + "\nBLOCK    17\n", ""},
      {"headerFlagAlone", rawBlock(1, {0}), "", kStart, "Header has not the expected length!"},
      {"dataFlagAlone", rawBlock(1, {255}), "", kStart, "Checksum of block does not match!"},
      {"emptyDataBlock", rawBlock(2, {255, 255}), "C", kStart + "\nBLOCK     0\n", ""},
      {"headerChecksum", badHeader, "", kStart, "Checksum of header does not match!"},
      {"blockChecksum", concat({tapeBlock(255, {9}), badData}), "", kStart + "\nBLOCK     1\n",
       "Checksum of block does not match!"},
      // The checksum the ROM reads is the byte behind the announced bytes.
      {"spareByteBehindAnnouncedLengthIsNotedNotListed",
       concat({headerBlock(3, "code", 3, 32768, 0), withSpareBytes({1, 2, 3}, {0x55})}), "C",
       kStart + "\nBYTES \"code      \"  Len=     3  Adr=  32768  DMY=     0  Blk=    3\n" +
           "NOTE: the block holds 1 byte more than its header declares\n" +
           "     0: 01 02 03" + std::string(43, ' ') + "...\n\n",
       ""},
      {"spareBytesBehindAProgramUnderHeldHeaders",
       concat({headerBlock(0, "p", 6, 10, 6), withSpareBytes(test::basicLine(10, {226}), {0, 0x55})}), "H",
       kStart + "\n\nBLOCK     6\nNOTE: the block holds 2 bytes more than its header declares\n", ""},
      {"spareBytesBehindAProgramListItsAnnouncedLines",
       concat({headerBlock(0, "p", 6, 10, 6), withSpareBytes(test::basicLine(10, {226}), {0x55})}), "P",
       kStart + "\nPROGR \"p         \"  Len=     6  LINE=    10  PRG=     6  Blk=    6\n" +
           "NOTE: the block holds 1 byte more than its header declares\n  10 STOP \n",
       ""},
      {"spareByteWithoutHeaderFailsTheWholeBlockChecksum", withSpareBytes({1, 2, 3}, {0x55}), "", kStart,
       "Checksum of block does not match!"},
      {"spareByteAfterAnotherBlockFailsTheWholeBlockChecksum",
       concat({headerBlock(3, "code", 3, 32768, 0), tapeBlock(255, {1, 2, 3}), withSpareBytes({1, 2, 3}, {0x55})}),
       "", kStart + "\nBYTES \"code      \"  Len=     3  Adr=  32768  DMY=     0  Blk=    3\n",
       "Checksum of block does not match!"},
      {"blockLongerThanAnnouncedWithItsWholeChecksumRightListsWhole",
       concat({headerBlock(3, "code", 3, 32768, 0), tapeBlock(255, {1, 2, 3, 4})}), "",
       kStart + "\nBYTES \"code      \"  Len=     3  Adr=  32768  DMY=     0  Blk=    4\n", ""},
      {"blockShorterThanAnnouncedKeepsTheWholeBlockRule",
       concat({headerBlock(3, "code", 5, 32768, 0), withSpareBytes({1, 2, 3}, {0x55})}), "",
       kStart + "\nBYTES \"code      \"  Len=     5  Adr=  32768  DMY=     0  \n", "Checksum of block does not match!"},
  };
}

TEST(TapeWalk, blocksListAsTheirLinesAndStopAtTheFirstBadOne) {
  for (const WalkCase& c : walkCases()) {
    SCOPED_TRACE(c.name);
    Result r = listed(c.tape, c.options);
    EXPECT_EQ(r.text, c.listing);
    EXPECT_EQ(r.message, c.message);
  }
}

TEST(TapeWalk, shortErrorStandsOnALineOfItsOwn) {
  Result r = listed(rawBlock(0, {}), "E");
  EXPECT_EQ(r.text, kStart + "\n*** Length of block is 0!\n");
  EXPECT_EQ(r.message, "");

  r = listed(concat({headerBlock(3, "a", 1, 0, 0), rawBlock(2, {7, 7})}), "E");
  EXPECT_EQ(r.text, kStart + "\nBYTES \"a         \"  Len=     1  Adr=      0  DMY=     0  \n" +
                        "*** Block flag marks neither header nor block!\n");
}

TEST(TapeWalk, shortErrorAfterAClosedLine) {
  Result r = listed(concat({tapeBlock(255, {1}), rawBlock(0, {})}), "e");
  EXPECT_EQ(r.text, kStart + "\nBLOCK     1\n*** Length of block is 0!\n");
}

TEST(TapeWalk, keepGoingLeavesAnEarlierListerMessagePending) {
  Result r = listed(concat({headerBlock(0, "p", 1, 0, 0), tapeBlock(255, {0x01}), rawBlock(2, {7, 7}),
                            tapeBlock(255, {})}),
                    "VK");
  EXPECT_EQ(r.text, kStart + "\nPROGR \"p         \"  Len=     1  LINE=     0  PRG=     0  Blk=    1\n\n" +
                        "*** Block flag marks neither header nor block!\nBLOCK     0\n");
  EXPECT_EQ(r.message, "Error in variable data!");
}

TEST(TapeWalk, anOutputThatTakesNothingFailsAtTheFileLineWhateverFollows) {
  Bytes tape;
  for (int i = 0; i < 20; ++i) test::add(tape, concat({headerBlock(3, "c", 1, 0, 0), tapeBlock(255, {0x51})}));
  test::LimitedSink sink(0);
  ListingWriter writer(sink, 64);  // small enough to be handed on inside a header line
  ListingState state(optionsOf(""), writer);
  listTape(state, "GAME.TAP", tape);
  finishListing(state);
  EXPECT_EQ(state.message, "Cannot write to output file!");
}

// Near a buffer's end mapped characters and numbers take the path of the
// exact size; every buffer size must give the listing of the large one.
TEST(ListingWriter, aProgramListsTheSameThroughEveryBufferSize) {
  Bytes body = concat({test::basicLine(10, {245, '"', 'A', 144, 96, 127, 131, '"', 14, 0, 0, 7, 0, 0, ':', 203}),
                       test::basicLine(20, {'x', '=', '1', 14, 130, 73, 15, 218, 162, 16, 9})});
  const auto program = static_cast<unsigned>(body.size());
  test::add(body, {0x41, 3, 0, 'a', 133, 200});                // a$ = 3 codes: a letter, a graphic, a keyword
  test::add(body, {0x62, 125, 76, 204, 204, 205});              // b = 0.1
  test::add(body, {0xC3, 8, 0, 1, 3, 0, 145, 'q', 165});         // c$(3): a UDG, a letter, a keyword
  const Bytes tape = concat({headerBlock(0, "prog", static_cast<unsigned>(body.size()), 10, program),
                             tapeBlock(255, body)});
  for (std::string_view letters : {"PV", "PVG", "PVU", "PVW"}) {
    const std::string whole = listed(tape, letters).text;
    for (std::size_t size = 1; size <= whole.size(); ++size) {
      test::Listing listing(optionsOf(letters));
      ListingWriter writer(listing.sink, size);
      ListingState state(optionsOf(letters), writer);
      listTape(state, "GAME.TAP", tape);
      finishListing(state);
      ASSERT_EQ(listing.sink.bytes(), whole) << letters << ", buffer of " << size;
    }
  }
}

TEST(ListingWriter, refusedBytesShowAtTheLatestOnFlush) {
  test::LimitedSink sink(4);
  ListingWriter writer(sink, 4);
  EXPECT_TRUE(writer.writeText("abc"));
  EXPECT_TRUE(writer.writeLine("d"));  // hands "abc" on
  EXPECT_FALSE(writer.flush());        // "d\n" does not fit the sink
  EXPECT_FALSE(writer.writeText("x"));
  EXPECT_EQ(sink.bytes(), "abcd");
}

TEST(ListerOptions, lettersAnywhereInAnyCase) {
  ListerOptions o = optionsOf("/p-v");
  EXPECT_TRUE(o.program && o.variables);
  EXPECT_FALSE(o.code || o.holdHeaders || o.windows || o.graphics || o.shortError);
  EXPECT_FALSE(o.keepGoing);
  o = parseListerOptions({"GAME", "P", "v", "cHwGe", "k"});
  EXPECT_TRUE(o.program && o.variables && o.code && o.holdHeaders && o.windows && o.graphics && o.shortError &&
              o.keepGoing);
  o = optionsOf("EXTRA");
  EXPECT_TRUE(o.shortError);
  EXPECT_FALSE(o.program || o.variables || o.code || o.holdHeaders || o.windows || o.graphics);
  o = optionsOf("N");
  EXPECT_FALSE(o.holdHeaders);
  EXPECT_TRUE(optionsOf("u").utf8);
  EXPECT_FALSE(o.utf8);
}

TEST(ListerOptions, tapeNameIsCleanedAndGetsTheExtension) {
  EXPECT_EQ(tapeFileName("game"), "GAME.TAP");
  EXPECT_EQ(tapeFileName("my game"), "MYGAME.TAP");
  EXPECT_EQ(tapeFileName("game.blk"), "GAME.BLK");
}

TEST(ErrorBox, usageLinesPointAtTheirLetters) {
  std::vector<Text> lines = errorBoxLines(kCaslstBox, "Disk read error!");
  ASSERT_EQ(lines.size(), 30u);
  EXPECT_EQ(lines[1], std::string(42, '*'));
  EXPECT_EQ(lines[2], "*        C A S L S T . E X E  V1.0       *");
  for (int i = 4; i <= 7; ++i) {
    EXPECT_EQ(lines[i].size(), 42u);
    EXPECT_EQ(lines[i].front(), '*');
    EXPECT_EQ(lines[i].back(), '*');
  }
  EXPECT_EQ(lines[10], "The following error has occurred:");
  EXPECT_EQ(lines[11], "   Disk read error!");
  EXPECT_EQ(lines[13], "Syntax: CASLST <.TAP/.TZX> [P] [V] [C] [H] [W] [G] [E] [K] [U]");
  constexpr std::size_t kLetters = 9;
  for (int i = 14; i <= 23; ++i) {
    EXPECT_EQ(lines[i].size(), 61u) << i;
    const std::size_t pointer = static_cast<std::size_t>(i - 14);  // legends from line 15 on
    for (std::size_t letter = 0; letter < kLetters; ++letter) {
      const char c = lines[i][28 + 4 * letter];
      EXPECT_EQ(lines[13][28 + 4 * letter], "PVCHWGEKU"[letter]);
      if (i == 14 || letter + 1 > pointer) {
        EXPECT_EQ(c, '\xB3') << i << " " << letter;
      } else if (letter + 1 == pointer) {
        EXPECT_EQ(c, '\xD9') << i << " " << letter;
      }
    }
  }
  EXPECT_EQ(lines[15].substr(0, 28), "   Output program listing  <");
  EXPECT_EQ(lines[21].substr(0, 31), "   Output short error-message <");
  EXPECT_EQ(lines[22].substr(0, 31), "   Keep going after bad block <");
  EXPECT_EQ(lines[23].substr(0, 28), "   Output in UTF-8         <");
  EXPECT_EQ(lines[24], "   --bas  the BASIC programs as zmakebas text, no listing");
  EXPECT_EQ(lines[25], "   --json one JSON object per tape, no listing");
}

}  // namespace
}  // namespace zx::caslst
