// SPDX-License-Identifier: GPL-3.0-or-later
// Listings in UTF-8: option U, the locale and --charset.
#include <gtest/gtest.h>

#include "caslst/header_info.h"
#include "caslst/lister.h"
#include "common/console.h"
#include "listing_fixture.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace zx::caslst {
namespace {

using test::add;
using test::addWord;
using test::basicLine;
using test::Bytes;
using test::concat;
using test::headerBlock;
using test::tapeBlock;
using test::textOf;
using zx::test::RunOptions;
using zx::test::runProgram;
using zx::test::StdoutMode;
using zx::test::TempDir;

TEST(Utf8Characters, headerNameTakesTheMappingUnderUOnly) {
  TapeHeader header{};
  header.type = 3;
  const int name[10] = {96, 127, 128, 143, 144, 164, 13, 200, 'A', 255};
  for (int i = 0; i < 10; ++i) header.name[i] = static_cast<std::uint8_t>(name[i]);
  ListerOptions u;
  u.utf8 = true;
  EXPECT_EQ(headerInfoLine(header, u).substr(0, 7 + 23), "BYTES \"£© █ⒶⓊ¿╚A\u00A0\"");
  // Without U the bytes stay, a control code becomes 168.
  EXPECT_EQ(headerInfoLine(header).substr(7, 10), textOf({96, 127, 128, 143, 144, 164, 168, 200, 'A', 255}));
  u.windows = true;
  EXPECT_EQ(headerInfoLine(header, u).substr(7, 10), textOf({96, 127, 128, 143, 144, 164, 168, 200, 'A', 255}));
}

// A program whose strings hold every block graphic, every UDG, £, © and
// control codes, with a string variable of the same kind, under a header
// whose name holds them too.
Bytes graphicsTape() {
  Bytes blocks = {245, '"'};  // PRINT "
  for (int c = 128; c <= 143; ++c) blocks.push_back(static_cast<std::uint8_t>(c));
  blocks.push_back('"');
  Bytes udgs = {245, '"'};
  for (int c = 144; c <= 164; ++c) udgs.push_back(static_cast<std::uint8_t>(c));
  udgs.push_back('"');
  Bytes signs = {245, '"', 96, '5', 127, 6, 8, '"'};  // PRINT "£5©", comma control, backspace
  const Bytes program = concat({basicLine(10, blocks), basicLine(20, udgs), basicLine(30, signs)});
  Bytes variables = {0x41};  // a$
  addWord(variables, 6);
  add(variables, {96, 136, 150, 13, 200, 'x'});  // £, the bottom left quadrant, UDG G, ENTER, >=, x
  Bytes data = concat({program, variables});
  Bytes name = {96, 127, 128, 143, 144, 164, 1, 200, 'A', 255};
  Bytes header = {0};  // program
  add(header, name);
  addWord(header, static_cast<unsigned>(data.size()));
  addWord(header, 10);  // auto-start line
  addWord(header, static_cast<unsigned>(program.size()));
  return concat({tapeBlock(0, header), tapeBlock(255, data)});
}

constexpr std::size_t kVariablesSize = 9;  // a$: its letter, length word and six characters

std::string graphicsListingUtf8(std::size_t dataLength) {
  return "\nFILE: GRAPHICS.TAP\n"
         "PROGR \"£© █ⒶⓊ¿╚A\u00A0\"  Len=" + numberToText(static_cast<std::uint16_t>(dataLength), 6) +
         "  LINE=    10  PRG=" + numberToText(static_cast<std::uint16_t>(dataLength - kVariablesSize), 6) +
         "  Blk=" + numberToText(static_cast<std::uint16_t>(dataLength), 5) + "\n"
         "  10 PRINT \" ▝▘▀▗▐▚▜▖▞▌▛▄▟▙█\"\n"
         "  20 PRINT \"ⒶⒷⒸⒹⒺⒻⒼⒽⒾⒿⓀⓁⓂⓃⓄⓅⓆⓇⓈⓉⓊ\"\n"
         "  30 PRINT \"£5©¿¿\"\n"
         "VAR a$=\"£▖Ⓖ¿>=x\"\n"
         "\n";
}

RunOptions in(const TempDir& dir, StdoutMode mode = StdoutMode::capture) {
  RunOptions options;
  options.cwd = dir.path();
  options.stdoutMode = mode;
  options.unset = {"LC_ALL", "LC_CTYPE", "LANG"};
  return options;
}

std::size_t dataLengthOf(const Bytes& tape) { return tape[21] + 256u * tape[22] - 2; }

TEST(Utf8Listing, optionUWritesEveryGraphicUdgAndSignAsUtf8) {
  TempDir dir;
  const Bytes tape = graphicsTape();
  dir.write("graphics.tap", tape);
  auto r = runProgram("caslst", {"graphics", "PVU"}, in(dir));
  EXPECT_EQ(r.out, graphicsListingUtf8(dataLengthOf(tape)));
  EXPECT_EQ(r.out, cp437ToUtf8(r.out));  // valid UTF-8 throughout
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exitStatus, 0);
}

TEST(Utf8Listing, dumpsStayAsciiUnderU) {
  TempDir dir;
  dir.write("CODE.TAP", concat({headerBlock(3, "code", 3, 32768, 32768), tapeBlock(255, {96, 144, 200})}));
  auto r = runProgram("caslst", {"code", "CU"}, in(dir));
  EXPECT_EQ(r.out, "\nFILE: CODE.TAP\nBYTES \"code      \"  Len=     3  Adr=  32768  DMY= 32768  Blk=    3\n"
                   "     0: 60 90 C8" + std::string(43, ' ') + "`..\n\n");
  EXPECT_EQ(r.exitStatus, 0);
}

TEST(Utf8Listing, aTypedNameWithStrayBytesIsShownAsValidUtf8) {
  TempDir dir;
  const std::string name = "sp\xC3\xA4t\xFF.tap";  // "spät" and a byte that begins no character
  dir.write(name, graphicsTape());
  auto r = runProgram("caslst", {name, "U"}, in(dir));
  EXPECT_TRUE(r.out.starts_with("\nFILE: SP\xC3\xA4T\u00A0.TAP\n")) << r.out;
  EXPECT_EQ(r.out, cp437ToUtf8(r.out));
  EXPECT_EQ(r.exitStatus, 0);
}

TEST(Utf8Listing, windowsWinsOverUAndTheLocale) {
  TempDir dir;
  dir.write("GRAPHICS.TAP", graphicsTape());
  for (StdoutMode mode : {StdoutMode::capture, StdoutMode::terminal}) {
    RunOptions options = in(dir, mode);
    options.env = {"LANG=C.UTF-8"};
    auto withW = runProgram("caslst", {"graphics", "PVW"}, options);
    auto withWU = runProgram("caslst", {"graphics", "PVWU"}, options);
    EXPECT_EQ(withWU.out, withW.out);
    EXPECT_NE(withW.out.find("  30 PRINT \"" + textOf({163, '5', 169, 191, 191}) + "\"\n"), std::string::npos)
        << withW.out;
    EXPECT_EQ(withWU.exitStatus, 0);
  }
}

enum class Expected { cp437, windows1252, utf8 };

struct CharsetCase {
  const char* name;
  std::vector<std::string> env;
  std::vector<std::string> options;  // after the tape's name and PV
  Expected charset;
};

// The same listing wherever it goes: a pipe, a terminal, a file.
TEST(Utf8Listing, theLocaleDecidesTheCharsetUnlessALetterOrCharsetForcesOne) {
  const CharsetCase cases[] = {
      {"cUtf8Locale", {"LANG=C.UTF-8"}, {}, Expected::utf8},
      {"lcAllBeforeLang", {"LANG=C", "LC_ALL=C.UTF-8"}, {}, Expected::utf8},
      {"lcCtypeBeforeLang", {"LC_CTYPE=C", "LANG=C.UTF-8"}, {}, Expected::cp437},
      {"emptyLcAllLeavesItToLang", {"LC_ALL=", "LANG=en_US.utf8"}, {}, Expected::utf8},
      {"langC", {"LANG=C"}, {}, Expected::cp437},
      {"latin1Locale", {"LANG=de_DE.ISO-8859-1"}, {}, Expected::cp437},
      {"noLocale", {}, {}, Expected::cp437},
      {"uUnderC", {"LANG=C"}, {"U"}, Expected::utf8},
      {"wUnderUtf8Locale", {"LANG=C.UTF-8"}, {"W"}, Expected::windows1252},
      {"charsetCp437UnderUtf8Locale", {"LANG=C.UTF-8"}, {"--charset=cp437"}, Expected::cp437},
      {"charsetCp437OverU", {"LANG=C"}, {"U", "--charset=cp437"}, Expected::cp437},
      {"charset1252", {}, {"--charset=1252"}, Expected::windows1252},
      {"charsetUtf8OverW", {}, {"W", "--charset", "utf-8"}, Expected::utf8},
  };
  TempDir dir;
  const Bytes tape = graphicsTape();
  dir.write("GRAPHICS.TAP", tape);
  const std::string cp437 = runProgram("caslst", {"graphics", "PV"}, in(dir)).out;
  ASSERT_NE(cp437.find("  30 PRINT \"" + textOf({156, '5', 155, 168, 168}) + "\"\n"), std::string::npos);
  const std::string windows = runProgram("caslst", {"graphics", "PVW"}, in(dir)).out;
  ASSERT_NE(windows.find("  30 PRINT \"" + textOf({163, '5', 169, 191, 191}) + "\"\n"), std::string::npos);
  const std::string utf8 = graphicsListingUtf8(dataLengthOf(tape));
  for (const CharsetCase& c : cases) {
    for (StdoutMode mode : {StdoutMode::capture, StdoutMode::terminal, StdoutMode::file}) {
      SCOPED_TRACE(std::string(c.name) + (mode == StdoutMode::capture ? " pipe" : mode == StdoutMode::terminal ? " terminal" : " file"));
      RunOptions options = in(dir, mode);
      options.env = c.env;
      options.stdoutFile = dir.file("listing");
      std::vector<std::string> args = {"graphics", "PV"};
      args.insert(args.end(), c.options.begin(), c.options.end());
      auto r = runProgram("caslst", args, options);
      if (mode == StdoutMode::file) {
        const Bytes listing = dir.read("listing");
        r.out.assign(listing.begin(), listing.end());
      }
      EXPECT_EQ(r.out, c.charset == Expected::utf8 ? utf8 : c.charset == Expected::cp437 ? cp437 : windows);
      EXPECT_EQ(r.err, "");
      EXPECT_EQ(r.exitStatus, 0);
    }
  }
}

TEST(Utf8Listing, aCharsetNoneOfTheThreeIsABadCommandLine) {
  TempDir dir;
  dir.write("GRAPHICS.TAP", graphicsTape());
  auto r = runProgram("caslst", {"graphics", "--charset=latin1"}, in(dir));
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(r.err.starts_with("caslst: --charset latin1: the character sets are cp437, 1252, utf-8\n")) << r.err;
  EXPECT_NE(r.err.find("   Wrong number of parameters!\n"), std::string::npos) << r.err;
  EXPECT_EQ(r.exitStatus, 1);
}

}  // namespace
}  // namespace zx::caslst
