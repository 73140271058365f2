// SPDX-License-Identifier: GPL-3.0-or-later
#include "reelmake/tape_image.h"

#include <gtest/gtest.h>

#include "common/memory_guard.h"
#include "reelmake/block_options.h"
#include "reelmake/reelmake.h"

namespace zx::reelmake {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(TapeImage, bytesBlockWithoutOptions) {
  const Bytes data = {1, 2, 3};
  const Bytes tape = buildTapeImage("code", 32768, data, kBytesType);
  const Bytes expected = {
      19, 0,                                 // header block length
      0,                                     // flag: header
      3,                                     // type: bytes
      'c', 'o', 'd', 'e', ' ', ' ', ' ', ' ', ' ', ' ',  // name, filled with blanks
      3, 0,                                  // data length
      0x00, 0x80,                            // param1: start 32768
      0x00, 0x80,                            // param2: 32768 for bytes
      static_cast<std::uint8_t>(0 ^ 3 ^ 'c' ^ 'o' ^ 'd' ^ 'e' ^ 3 ^ 0x80 ^ 0x80),  // checksum
      5, 0,                                  // data block length
      255, 1, 2, 3,                          // flag and data
      static_cast<std::uint8_t>(255 ^ 1 ^ 2 ^ 3),
  };
  EXPECT_EQ(tape, expected);
}

TEST(TapeImage, programBlockCarriesItsLengthAsParam2) {
  const Bytes tape = buildTapeImage("p", 10, Bytes(50, 7), kProgramType);
  EXPECT_EQ(tape[3], kProgramType);
  EXPECT_EQ(tape[14] | tape[15] << 8, 50);  // data length
  EXPECT_EQ(tape[16] | tape[17] << 8, 10);  // auto-start line
  EXPECT_EQ(tape[18] | tape[19] << 8, 50);  // program part: the whole block
}

TEST(TapeImage, emptyAndOneByteSources) {
  Bytes tape = buildTapeImage("e", 0, {}, kBytesType);
  EXPECT_EQ(Bytes(tape.begin() + 21, tape.end()), (Bytes{2, 0, 255, 255}));
  tape = buildTapeImage("a", 0, Bytes{65}, kBytesType);
  EXPECT_EQ(tape.back(), 190);
}

TEST(TapeImage, namesAreCutOrFilledToTen) {
  Bytes tape = buildTapeImage("ABCDEFGHIJKL", 0, {}, kBytesType);
  EXPECT_EQ(std::string(tape.begin() + 4, tape.begin() + 14), "ABCDEFGHIJ");
  tape = buildTapeImage("ab", 0, {}, kBytesType);
  EXPECT_EQ(std::string(tape.begin() + 4, tape.begin() + 14), "ab        ");
}

TEST(TapeImage, xorChecksumOfNothingIsZero) { EXPECT_EQ(xorChecksum({}), 0); }

struct IntegerCase {
  const char* text;
  std::optional<std::int32_t> value;
};

TEST(ParseInteger, decimalHexadecimalAndSigns) {
  const IntegerCase cases[] = {
      {"10", 10}, {"$8000", 32768}, {"$ff", 255}, {"-1", -1}, {"+5", 5}, {"-$10", -16},
      {"2147483647", 2147483647}, {"-2147483648", INT32_MIN}, {"2147483648", std::nullopt},
      {"abc", std::nullopt}, {"", std::nullopt}, {"12x", std::nullopt}, {"$", std::nullopt},
      {"-", std::nullopt}, {"$G", std::nullopt}, {"1 2", std::nullopt},
  };
  for (const IntegerCase& c : cases) EXPECT_EQ(parseInteger(c.text), c.value) << c.text;
}

struct OptionCase {
  std::vector<std::string> words;
  bool ok, program;
  std::uint16_t cut;
};

TEST(BlockOptions, wordsInAnyOrderLaterOnesWin) {
  const OptionCase cases[] = {
      {{}, true, false, 0},
      {{"/p"}, true, true, 0},
      {{"/P:0"}, true, true, 0},
      {{"/p:100"}, true, true, 100},
      {{"/P:10", "/P:20"}, true, true, 20},
      {{"/P:10", "/P"}, true, true, 10},
      {{"/X", "junk"}, true, false, 0},
      {{"/P:70000"}, true, true, 4464},
      {{"/P:$10"}, true, true, 16},
      {{"/P:"}, false, false, 0},
      {{"/P:1a"}, false, false, 0},
      {{"/P:99999999999"}, false, false, 0},
  };
  for (const OptionCase& c : cases) {
    std::optional<BlockOptions> o = parseBlockOptions(c.words);
    ASSERT_EQ(o.has_value(), c.ok) << (c.words.empty() ? "" : c.words[0]);
    if (!o) continue;
    EXPECT_EQ(o->program, c.program);
    EXPECT_EQ(o->cutLength, c.cut);
  }
}

TEST(Reelmake, refusedBufferIsReportedFirst) {
  setLargestFreeBlockForTesting(kSourceBufferSize - 1);
  EXPECT_EQ(runReelmake({}), "Not enough memory to run program!");
  setLargestFreeBlockForTesting(std::nullopt);
  EXPECT_EQ(runReelmake({}), "Illegal parameter(s)!");
}

TEST(Reelmake, errorBoxLines) {
  std::vector<Text> lines = errorBoxLines(kReelmakeBox, "Illegal start adress!");
  ASSERT_EQ(lines.size(), 23u);
  EXPECT_EQ(lines[1], std::string(42, '*'));
  EXPECT_EQ(lines[2], "*     R E E L M A K E . E X E  V.1.1     *");
  EXPECT_EQ(lines[3], "*     ==============================     *");
  for (int i = 4; i <= 6; ++i) EXPECT_EQ(lines[i].size(), 42u);
  EXPECT_EQ(lines[9], "The following error occurred:");
  EXPECT_EQ(lines[10], "   Illegal start adress!");
  EXPECT_EQ(lines[13], "                 [/P] [/P:<block length>]");
  EXPECT_EQ(lines[18], "/P:<X>  = -\"-, but only the first X bytes (e.g. to cut off");
  EXPECT_EQ(lines[21], "-       = standard input as <source file>, standard output as <dest file>");
  EXPECT_EQ(lines[22], "");
}

}  // namespace
}  // namespace zx::reelmake
