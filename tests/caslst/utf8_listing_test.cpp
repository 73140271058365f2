// Listings in UTF-8: option U, and the terminal that shows UTF-8.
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

TEST(Utf8Listing, windowsWinsOverUAndTheTerminal) {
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

struct TerminalCase {
  const char* name;
  StdoutMode mode;
  std::vector<std::string> env;
  bool utf8;
};

TEST(Utf8Listing, aTerminalWithAUtf8LocaleGetsUtf8AFileOrPipeCodePage437) {
  const TerminalCase cases[] = {
      {"terminalCUtf8", StdoutMode::terminal, {"LANG=C.UTF-8"}, true},
      {"terminalLcAllWins", StdoutMode::terminal, {"LANG=C", "LC_ALL=C.UTF-8"}, true},
      {"terminalLangC", StdoutMode::terminal, {"LANG=C"}, false},
      {"terminalNoLocale", StdoutMode::terminal, {}, false},
      {"pipeCUtf8", StdoutMode::capture, {"LANG=C.UTF-8"}, false},
  };
  TempDir dir;
  const Bytes tape = graphicsTape();
  dir.write("GRAPHICS.TAP", tape);
  const std::string cp437 = runProgram("caslst", {"graphics", "PV"}, in(dir)).out;
  ASSERT_NE(cp437.find("  30 PRINT \"" + textOf({156, '5', 155, 168, 168}) + "\"\n"), std::string::npos);
  for (const TerminalCase& c : cases) {
    SCOPED_TRACE(c.name);
    RunOptions options = in(dir, c.mode);
    options.env = c.env;
    auto r = runProgram("caslst", {"graphics", "PV"}, options);
    EXPECT_EQ(r.out, c.utf8 ? graphicsListingUtf8(dataLengthOf(tape)) : cp437);
    EXPECT_EQ(r.exitStatus, 0);
  }
}

TEST(Utf8Listing, aFileGetsCodePage437UnderAUtf8Locale) {
  TempDir dir;
  dir.write("GRAPHICS.TAP", graphicsTape());
  RunOptions options = in(dir, StdoutMode::file);
  options.stdoutFile = dir.file("listing");
  options.env = {"LANG=C.UTF-8"};
  auto r = runProgram("caslst", {"graphics", "PV"}, options);
  EXPECT_EQ(r.exitStatus, 0);
  const Bytes listing = dir.read("listing");
  EXPECT_EQ(std::string(listing.begin(), listing.end()), runProgram("caslst", {"graphics", "PV"}, in(dir)).out);
}

}  // namespace
}  // namespace zx::caslst
