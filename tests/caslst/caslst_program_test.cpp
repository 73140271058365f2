// SPDX-License-Identifier: GPL-3.0-or-later
// The built caslst as a user runs it.
#include <gtest/gtest.h>

#include "caslst/header_info.h"
#include "caslst/lister.h"
#include "caslst/code_dump.h"
#include "listing_fixture.h"
#include "support/temp_dir.h"
#include "support/run_program.h"

namespace zx::caslst {
namespace {

using test::add;
using test::Bytes;
using test::concat;
using test::headerBlock;
using test::tapeBlock;
using zx::test::runProgram;
using zx::test::RunOptions;
using zx::test::TempDir;
using zx::test::StdoutMode;

template <typename Dir>
RunOptions in(const Dir& dir, StdoutMode mode = StdoutMode::capture) {
  RunOptions options;
  options.cwd = dir.path();
  options.stdoutMode = mode;
  return options;
}

const Bytes kSoundTape = concat({headerBlock(3, "code", 3, 32768, 32768), tapeBlock(255, {243, 175, 0})});

TEST(CaslstProgram, noParameterShowsTheBoxAndWritesNoListing) {
  TempDir dir;
  auto r = runProgram("caslst", {}, in(dir));
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("The following error has occurred:\n   Wrong number of parameters!\n"), std::string::npos);
  EXPECT_NE(r.err.find("*        C A S L S T . E X E  V1.0       *"), std::string::npos);
  // Code page 437 box lines arrive as UTF-8.
  EXPECT_NE(r.err.find("   Output program listing  <\u2518   \u2502"), std::string::npos);
  EXPECT_EQ(r.exitStatus, 1);
}

TEST(CaslstProgram, listsTheTapeFoundCaseBlind) {
  TempDir dir;
  dir.write("my game.tap", kSoundTape);
  auto r = runProgram("caslst", {"my game", "c"}, in(dir));
  EXPECT_EQ(r.out, "\nFILE: MYGAME.TAP\nBYTES \"code      \"  Len=     3  Adr=  32768  DMY= 32768  Blk=    3\n"
                   "     0: F3 AF 00" + std::string(43, ' ') + "...\n\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exitStatus, 0);
}

TEST(CaslstProgram, emptyTapeListsTheOpenFileLine) {
  TempDir dir;
  dir.write("GAME.TAP", Bytes{});
  auto r = runProgram("caslst", {"game", "pvc"}, in(dir));
  EXPECT_EQ(r.out, "\nFILE: GAME.TAP");
  EXPECT_EQ(r.exitStatus, 0);
}

TEST(CaslstProgram, missingTapeWithShortErrorIsOneLine) {
  TempDir dir;
  auto r = runProgram("caslst", {"game", "E"}, in(dir));
  EXPECT_EQ(r.out, "*** Disk read error!\n");
  // The reason goes to standard error also when the message ends the listing.
  EXPECT_EQ(r.err, "caslst: game.TAP: No such file or directory\n");
  EXPECT_EQ(r.exitStatus, 1);

  r = runProgram("caslst", {"game"}, in(dir));
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("   Disk read error!\n"), std::string::npos);
  EXPECT_EQ(r.exitStatus, 1);
}

TEST(CaslstProgram, closedStandardOutputCannotBeCreated) {
  TempDir dir;
  dir.write("GAME.TAP", kSoundTape);
  auto r = runProgram("caslst", {"game", "E"}, in(dir, StdoutMode::closed));
  EXPECT_NE(r.err.find("   Cannot create output file!\n"), std::string::npos);
  EXPECT_EQ(r.exitStatus, 1);
}

TEST(CaslstProgram, fullDeviceCannotBeWritten) {
  TempDir dir;
  dir.write("GAME.TAP", kSoundTape);
  for (const char* options : {"C", "CE"}) {
    auto r = runProgram("caslst", {"game", options}, in(dir, StdoutMode::devFull));
    EXPECT_NE(r.err.find("   Cannot write to output file!\n"), std::string::npos) << options;
    EXPECT_EQ(r.exitStatus, 1);
  }
}

struct MessageCase {
  Bytes tape;
  std::string message;
  std::string reason = {};  // the tape reader's, behind the message; empty: none
  bool refused = false;     // a block K steps over: the hint ends standard error
};

constexpr std::string_view kRestHint = "caslst: K lists the blocks behind it\n";

TEST(CaslstProgram, everyBlockAndContentMessageReachesTheBox) {
  Bytes badHeader = headerBlock(0, "demo", 1, 0, 0);
  badHeader[5] ^= 1;
  Bytes badData = tapeBlock(255, {1, 2, 3});
  badData[4] ^= 1;
  Bytes big = tapeBlock(255, Bytes(49153));
  const MessageCase cases[] = {
      {concat({kSoundTape, {1}}), "Unexpected end of tape file!", "the file ends 1 byte short of the block at offset 28"},
      {big, "A block > 48K found!", "the block at offset 0 holds 49155 bytes", true},
      {{0, 0}, "Length of block is 0!", "", true},
      {{2, 0, 7, 7}, "Block flag marks neither header nor block!", "", true},
      {tapeBlock(0, Bytes(3)), "Header has not the expected length!", "", true},
      {badHeader, "Checksum of header does not match!", "", true},
      {badData, "Checksum of block does not match!", "", true},
      {headerBlock(9, "x", 0, 0, 0), "Wrong type of header!"},
      {concat({headerBlock(0, "p", 1, 0, 0), tapeBlock(255, {0x01})}), "Error in variable data!"},
  };
  TempDir dir;
  for (const MessageCase& c : cases) {
    dir.write("T.TAP", c.tape);
    auto r = runProgram("caslst", {"t", "PV"}, in(dir));
    const std::string reasonLine = c.reason.empty() ? "" : "caslst: t.TAP: " + c.reason + "\n";
    EXPECT_NE(r.err.find("The following error has occurred:\n   " + c.message + "\n"), std::string::npos)
        << c.message << "\n" << r.err;
    EXPECT_TRUE(r.err.starts_with(reasonLine + "\n")) << r.err;
    const std::string hint = c.refused ? std::string(kRestHint) : "";
    EXPECT_TRUE(r.err.ends_with(std::string(kCaslstBox.usage.back()) + "\n" + hint)) << r.err;
    EXPECT_EQ(r.exitStatus, 1) << c.message;

    r = runProgram("caslst", {"t", "PVE"}, in(dir));
    EXPECT_TRUE(r.out.ends_with("\n*** " + c.message + "\n")) << c.message;
    EXPECT_EQ(r.err, reasonLine + hint);
    EXPECT_EQ(r.exitStatus, 1);
  }
}

// Header infos fail to go out when their line is the one that meets the full
// file: the first line has gone out, and the blocks after it fill the listing
// buffer to just below its end.
TEST(CaslstProgram, headerLineMeetingTheFullDevice) {
  const std::size_t firstLine = std::string("\nFILE: T.TAP").size();
  auto blockListing = [](std::size_t n) {
    test::Listing listing(parseListerOptions({"T", "C"}));
    listing.state.fileLineOpen = false;
    handleDataBlock(listing.state, Bytes(n, 0x41));
    return listing.text().size();
  };
  const std::size_t headerLine = headerInfoLine(TapeHeader{}).size();
  std::vector<std::size_t> small;
  for (std::size_t m = 0; m <= 40; ++m) small.push_back(blockListing(m));
  std::size_t foundN = 0, foundM = 0;
  // A dump takes about five bytes of listing a byte: look around the block that fills the buffer.
  for (std::size_t n = kListingBufferSize / 5 - 300; n < kListingBufferSize / 5 + 700 && foundN == 0; ++n) {
    std::size_t large = blockListing(n);
    for (std::size_t m = 0; m < small.size(); ++m) {
      std::size_t buffered = std::string("\n").size() + large + small[m];  // the first line's end, then the blocks
      if (buffered <= kListingBufferSize && buffered + headerLine > kListingBufferSize) {
        foundN = n, foundM = m;
        break;
      }
    }
  }
  ASSERT_NE(foundN, 0u);
  TempDir dir;
  dir.write("T.TAP", concat({tapeBlock(255, Bytes(foundN, 0x41)), tapeBlock(255, Bytes(foundM, 0x41)),
                             headerBlock(3, "x", 0, 0, 0)}));
  RunOptions options = in(dir, StdoutMode::file);
  options.stdoutFile = dir.file("listing");
  options.fileSizeLimit = static_cast<long>(firstLine);
  auto r = runProgram("caslst", {"t", "C"}, options);
  EXPECT_NE(r.err.find("   Error during output of header infos!\n"), std::string::npos) << r.err;
  EXPECT_EQ(r.exitStatus, 1);
}

// A loader's program area: two lines, then bytes behind a line numbered 16384
// that the Spectrum's LIST never shows; the variable a=5 follows the area.
TEST(CaslstProgram, aLineNumberedAbove16383EndsTheProgramAndTheVariablesFollow) {
  Bytes program = concat({test::basicLine(10, {245, '"', 'A', '"'}),  // PRINT "A"
                          test::basicLine(16383, {226})});           // STOP
  Bytes behind = {0x40, 0x00, 0xE8, 0x03};  // "line 16384", length 1000
  for (int i = 0; i < 40; ++i) behind.push_back(static_cast<std::uint8_t>(245 + i % 10));
  Bytes body = concat({program, behind, Bytes{0x61}, test::smallInteger(5)});  // a=5
  const unsigned programLength = static_cast<unsigned>(program.size() + behind.size());
  TempDir dir;
  dir.write("LOADER.TAP", concat({headerBlock(0, "loader", static_cast<unsigned>(body.size()), 10, programLength),
                                  tapeBlock(255, body)}));
  auto r = runProgram("caslst", {"loader", "pv"}, in(dir));
  EXPECT_EQ(r.out, "\nFILE: LOADER.TAP\n"
                   "PROGR \"loader    \"  Len=    65  LINE=    10  PRG=    59  Blk=   65\n"
                   "  10 PRINT \"A\"\n"
                   "16383 STOP \n"
                   "VAR a=5\n\n");
  EXPECT_EQ(r.exitStatus, 0);
}

// A protection trick: the last line's length claims more than the program
// area holds. The line is listed up to the area's end (its ENTER counts as
// text) and ended, so the next header's line stands on its own.
TEST(CaslstProgram, aLineThatTheProgramAreasEndCutsIsEndedBeforeTheNextHeader) {
  Bytes text = {249, 192};  // RANDOMIZE USR
  add(text, "34777");
  add(text, {14, 0, 0, 0xD9, 0x87, 0});  // the hidden form of 34777
  Bytes program = test::basicLine(10, text);
  program[2] = 0xFF;  // length 255 of the 14 bytes left
  TempDir dir;
  dir.write("LOADER.TAP", concat({headerBlock(0, "loader", static_cast<unsigned>(program.size()), 10,
                                              static_cast<unsigned>(program.size())),
                                  tapeBlock(255, program), headerBlock(3, "MAXIMA   @", 8960, 24576, 32768)}));
  auto r = runProgram("caslst", {"loader", "p"}, in(dir));
  EXPECT_EQ(r.out, "\nFILE: LOADER.TAP\n"
                   "PROGR \"loader    \"  Len=    18  LINE=    10  PRG=    18  Blk=   18\n"
                   "  10 RANDOMIZE USR 34777\xA8" "\n"  // the ENTER as code page 437's inverted question mark
                   "BYTES \"MAXIMA   @\"  Len=  8960  Adr=  24576  DMY= 32768  \n");
  EXPECT_EQ(r.exitStatus, 0);
}

TEST(CaslstProgram, examplesListWithProgramVariablesAndCode) {
  auto r = runProgram("caslst", {std::string(ZX_EXAMPLES_DIR) + "/basic", "P", "V", "C"});
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_NE(r.out.find("PROGR \"example   \""), std::string::npos);
  EXPECT_NE(r.out.find("  40 FOR i=1 TO 3: PRINT INK 2;\"Spectrum \x9C" "5\";i: NEXT i\n"), std::string::npos);
  EXPECT_NE(r.out.find("VAR i=4 (TO 3 STEP 1 IN LINE 40:2)\n"), std::string::npos);
  EXPECT_NE(r.out.find("ARY c$(2,2)=\"A\",\"B\",\"C\",\"D\"\n"), std::string::npos);
  EXPECT_NE(r.out.find("VAR a1=7\n"), std::string::npos);
  for (const char* name : {"code", "screen", "noheader"}) {
    r = runProgram("caslst", {std::string(ZX_EXAMPLES_DIR) + "/" + name, "PVC"});
    EXPECT_EQ(r.exitStatus, 0) << name << r.err;
    EXPECT_NE(r.out.find("     0: "), std::string::npos) << name;
  }
}

}  // namespace
}  // namespace zx::caslst

namespace zx::caslst {
namespace {

struct ClosedPipeCase {
  const char* name;
  Bytes tape;
  std::string options;
};

// Far more than a pipe holds, so that the listing is still being written
// when head has gone.
std::vector<ClosedPipeCase> closedPipeCases() {
  Bytes code, headers, programs;
  for (int i = 0; i < 4; ++i) add(code, concat({headerBlock(3, "code", 49152, 16384, 0), tapeBlock(255, Bytes(49152))}));
  for (int i = 0; i < 20000; ++i) add(headers, headerBlock(3, "code", 1, 0, 0));
  Bytes program;
  for (unsigned line = 1; program.size() < 40000; ++line) add(program, test::basicLine(line, {234, 'x', 'x', 'x'}));
  const auto length = static_cast<unsigned>(program.size());
  for (int i = 0; i < 4; ++i) add(programs, concat({headerBlock(0, "p", length, 0, length), tapeBlock(255, program)}));
  return {
      {"codeDump", code, "C"},
      {"codeDumpWithShortError", code, "CE"},
      {"headerLines", headers, ""},
      {"programLines", programs, "P"},
      {"zmakebasText", programs, "--bas"},
  };
}

TEST(CaslstProgram, aClosedPipeEndsTheListingQuietlyAsSigpipeDoes) {
  TempDir dir;
  for (const ClosedPipeCase& c : closedPipeCases()) {
    SCOPED_TRACE(c.name);
    dir.write("LONG.TAP", c.tape);
    const std::string script = "set -o pipefail; '" + zx::test::binPath("caslst") + "' LONG.TAP " + c.options +
                               " 2>err | head -1 >/dev/null; echo $?; cat err";
    auto r = runProgram("/bin/bash", {"-c", script}, in(dir));
    EXPECT_EQ(r.out, "141\n");
  }
}

// 10 PRINT "<163><164>": <164> "c" and a$ = "<163>", in a program block behind its header.
Bytes basic128Tape() {
  const Bytes line = test::basicLine(10, {245, '"', 163, 164, '"', ':', 164, '"', 'c', '"'});
  Bytes variables = {0x41};  // a$ = "<163>"
  test::addWord(variables, 1);
  variables.push_back(163);
  const auto length = static_cast<unsigned>(line.size() + variables.size());
  return concat({headerBlock(0, "play", length, 0, static_cast<unsigned>(line.size())),
                 tapeBlock(255, concat({line, variables}))});
}

struct KeywordCase {
  const char* name;
  std::vector<std::string> args;
  std::string lines;  // behind the header line
};

TEST(CaslstProgram, option128ListsCodes163And164AsTheKeywordsSpectrumAndPlay) {
  const KeywordCase cases[] = {
      {"udgsByDefault", {"PV"}, "  10 PRINT \"" + test::textOf({176, 176}) + "\":" + test::textOf({176}) +
                                    "\"c\"\nVAR a$=\"" + test::textOf({176}) + "\"\n\n"},
      {"udgsAsGraphicPairs", {"PVG"}, "  10 PRINT \"" + test::textOf({249, 'T', 249, 'U'}) + "\":" +
                                          test::textOf({249, 'U'}) + "\"c\"\nVAR a$=\"" + test::textOf({249, 'T'}) +
                                          "\"\n\n"},
      {"keywordsWith128", {"PV", "--128"}, "  10 PRINT \" SPECTRUM PLAY \": PLAY \"c\"\nVAR a$=\" SPECTRUM \"\n\n"},
      {"keywordsWith128AreAsciiUnderWindows", {"PVW", "--128"},
       "  10 PRINT \" SPECTRUM PLAY \": PLAY \"c\"\nVAR a$=\" SPECTRUM \"\n\n"},
      {"keywordsWith128AreAsciiUnderUtf8", {"PVU", "--128"},
       "  10 PRINT \" SPECTRUM PLAY \": PLAY \"c\"\nVAR a$=\" SPECTRUM \"\n\n"},
  };
  TempDir dir;
  dir.write("PLAY.TAP", basic128Tape());
  for (const KeywordCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {"play"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto r = runProgram("caslst", args, in(dir));
    EXPECT_EQ(r.out, "\nFILE: PLAY.TAP\nPROGR \"play      \"  Len=    19  LINE=     0  PRG=    15  Blk=   19\n" + c.lines);
    EXPECT_EQ(r.exitStatus, 0);
  }
}

}  // namespace
}  // namespace zx::caslst
