// SPDX-License-Identifier: GPL-3.0-or-later
// The zmakebas text of BASIC lines, checked the only way that counts: zmakebas
// reads it back into the very bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "spectrum/zmakebas_text.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace zx::spectrum {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr const char* kZmakebas = "/usr/bin/zmakebas";

// The marker and the five bytes of a small integer.
Bytes small(unsigned value) {
  return {14, 0, 0, static_cast<std::uint8_t>(value & 0xFF), static_cast<std::uint8_t>(value >> 8), 0};
}
Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}
Bytes text(std::string_view s) { return Bytes(s.begin(), s.end()); }

// A program line as the Spectrum keeps it: number, length word, text, ENTER.
Bytes programLine(std::uint16_t number, const Bytes& lineText) {
  const std::size_t length = lineText.size() + 1;
  Bytes line = {static_cast<std::uint8_t>(number >> 8), static_cast<std::uint8_t>(number & 0xFF),
                static_cast<std::uint8_t>(length & 0xFF), static_cast<std::uint8_t>(length >> 8)};
  line.insert(line.end(), lineText.begin(), lineText.end());
  line.push_back(13);
  return line;
}

std::string lineText(std::uint16_t number, const Bytes& bytes) {
  const Bytes area = programLine(number, bytes);
  BasicLine line;
  BasicLineDecoder(area, kZmakebasLineRules).next(line);
  std::string out;
  appendZmakebasLine(out, line);
  return out;
}

// zmakebas -r of the text: the raw program bytes, or empty when it refused.
Bytes zmakebas(const std::string& source) {
  test::TempDir dir;
  dir.write("in.bas", source);
  const test::RunResult run = test::runProgram(kZmakebas, {"-r", "-o", dir.file("out.bin"), dir.file("in.bas")});
  if (run.exitStatus != 0 || !dir.exists("out.bin")) return {};
  return dir.read("out.bin");
}

struct LineCase {
  const char* name;
  Bytes bytes;           // the line's text without its ENTER
  const char* expected;  // the text behind "10 "; nullptr: the round trip alone
};

const std::vector<LineCase>& lineCases() {
  static const std::vector<LineCase> cases = [] {
    std::vector<LineCase> c = {
        {"tokenInsideAString", cat({{0xF5, '"', 0xF5, '"'}}), "PRINT \"\\{245}\""},
        {"usrZeroWhoseHiddenValueIs58368", cat({{0xF9, 0xC0, '0', 14, 0, 0, 0, 0xE4, 0}}),
         "RANDOMIZE USR \\{48}\\{14}\\{0}\\{0}\\{0}\\{228}\\{0}"},
        {"colourCodesInsideAString", cat({{0xF5, '"', 16, 2, 'X', 19, 1, 22, 34, 5, '"'}}),
         "PRINT \"\\{16}\\{2}X\\{19}\\{1}\\{22}\\{34}\\{5}\""},
        {"remHoldingMachineCode", {0xEA, 0xF3, 0xAF, 0x3E, 0x22, 0xC9, 0x00, 0x5C},
         "REM \\{243}\\{175}>\"\\{201}\\{0}\\{92}"},
        {"remKeepsItsLeadingBlankAndItsWords", text("\xEA  print 10 at"), "REM   print 10 at"},
        {"numberAsItsDigitsSay", cat({{0xEC}, text("10"), small(10)}), "GO TO 10"},
        {"decimalInTheSpectrumsOwnForm", cat({{0xF5}, text("0.5"), {14, 0x7F, 0x7F, 0xFF, 0xFF, 0xFF}}),
         "PRINT \\{48}\\{46}\\{53}\\{14}\\{127}\\{127}\\{255}\\{255}\\{255}"},
        {"decimalInTheFormZmakebasGives", cat({{0xF5}, text("0.5"), {14, 0x80, 0, 0, 0, 0}}), "PRINT 0.5"},
        {"largeNumberFloating", cat({{0xF5}, text("100000"), {14, 0x91, 0x43, 0x50, 0, 0}}), "PRINT 100000"},
        {"binaryBehindBin", cat({{0xF5, 0xC4}, text("101"), small(5)}), "PRINT BIN 101"},
        {"nameThatIsAKeyword", cat({{0xF1}, text("at="), text("1"), small(1)}), "LET \\{97}t=1"},
        {"nameHoldingKeywordsInside", cat({{0xF1}, text("min=sin"), {0xB8}}), "LET min=\\{115}\\{105}n LN"},
        {"namesWithDigits", cat({{0xF1}, text("a12=x1"), {0xAC}}), "LET a1\\{50}=x1 AT"},
        {"valStringToken", cat({{0xF5, 0xAE}, text("\"1\"")}), "PRINT \\{174}\"1\""},
        {"valThenDollar", cat({{0xF5, 0xB0}, text("$\"1\"")}), "PRINT VAL $\"1\""},
        {"blanksOutsideStrings", cat({{0xF5}, text(" a ;\" b \"")}), "PRINT \\{32}a\\{32};\" b \""},
        {"tabInsideAString", {0xF5, '"', 9, '"'}, "PRINT \"\\{9}\""},
        {"comparisonAsTwoCharacters", cat({{0xFA}, text("a<=b<>c>=d"), {0xCB, 0xE2}}), "IF a< =b< >c> =d THEN STOP"},
        {"comparisonTokens", cat({{0xFA}, text("a"), {0xC7}, text("b"), {0xC9, '>', 0xC8}}), "IF a<=b<> > >="},
        {"graphicsUdgsPoundAndCopyright", cat({{0xF5, '"', 128, 135, 142, 143, 144, 164, 96, 127, '"'}}),
         "PRINT \"\\  \\':\\:.\\::\\a\\u`\\*\""},
        {"backslashInsideAndAtTheEnd", cat({{0xF5}, text("\"\\\"\xEA\\")}), "PRINT \"\\\\\"REM \\{92}"},
        {"goBeforeTo", cat({{0xF1}, text("go"), {0xCC}, text("s")}), "LET \\{103}o TO s"},
        {"playAndSpectrumAsNames", text("\xF1play=spectrum"), "LET \\{112}lay=\\{115}pectrum"},
        {"udgInCodeBeforeAKeyword", {0xF5, 144, 0xCC, 145, '1', 14, 0, 0, 1, 0, 0}, "PRINT \\{144}TO \\{145}1"},
        {"remInsideANameBeforeREM", cat({{0xF1}, text("prem=1"), small(1), {':', 0xEA}, text("INT")}),
         "LET p\\{114}em=1:REM INT"},
        {"controlsOutsideStrings", {0xF5, 16, 3, 8, 9, 0xF5}, "PRINT \\{16}\\{3}\\{8}\\{9}PRINT"},
        {"stringNeverClosed", text("\xF5\"ab \xF5"), "PRINT \"ab \\{245}"},
        {"markerCutByTheLine", {0xF5, '1', 14, 0, 0}, "PRINT \\{49}\\{14}\\{0}\\{0}"},
        {"markerCutByTheLineTakesWhatFollowsAsEscapes", {0xF5, 14, 'a', '"', '\\'},
         "PRINT \\{14}\\{97}\\{34}\\{92}"},
        {"atWithOneParameterLeft", {0xF5, 22, '"'}, "PRINT \\{22}\\{34}"},
        {"numberMarkerWithoutDigits", cat({{0xF5}, small(3)}), "PRINT \\{14}\\{0}\\{0}\\{3}\\{0}\\{0}"},
        {"numbersSideBySide", cat({{0xF5}, text("1"), small(1), text("2"), small(2), text(".")}), "PRINT 1 2 ."},
        {"exponentNumber", cat({{0xF5}, text("1e3"), small(1000), text("e")}), "PRINT 1e3 e"},
        {"emptyLine", {}, ""},
    };
    // Every keyword in code, alone and between letters; every byte in a string and in a REM.
    Bytes allTokens;
    for (unsigned t = 165; t <= 255; ++t) {
      allTokens.push_back(static_cast<std::uint8_t>(t));
      c.push_back({"tokenAlone", {static_cast<std::uint8_t>(t)}, nullptr});
      c.push_back({"tokenBetweenLetters", {'a', static_cast<std::uint8_t>(t), 'b'}, nullptr});
      c.push_back({"tokenBetweenDigitsAndSigns",
                   cat({text("1"), small(1), {static_cast<std::uint8_t>(t), '$', '<'}}), nullptr});
    }
    c.push_back({"everyTokenInARow", allTokens, nullptr});
    Bytes inString = {0xF5, '"'};
    Bytes inRem = {0xEA};
    for (unsigned b = 0; b <= 255; ++b) {
      if (b != '"') inString.push_back(static_cast<std::uint8_t>(b));
      inRem.push_back(static_cast<std::uint8_t>(b));
      if (b < 165) c.push_back({"characterInCode", {0xF5, static_cast<std::uint8_t>(b), 'x'}, nullptr});
    }
    inString.push_back('"');
    c.push_back({"everyByteInAString", inString, nullptr});
    c.push_back({"everyByteInARem", inRem, nullptr});
    return c;
  }();
  return cases;
}

TEST(ZmakebasText, eachKindOfByteIsWrittenAsExpected) {
  for (const LineCase& c : lineCases()) {
    if (c.expected == nullptr) continue;
    const std::string expected = *c.expected == '\0' ? "10" : std::string("10 ") + c.expected;
    EXPECT_EQ(lineText(10, c.bytes), expected) << c.name;
  }
}

TEST(ZmakebasText, zmakebasReadsEveryLineBackIntoItsBytes) {
  // One program of all the lines, one run of zmakebas, compared line by line.
  std::string source;
  Bytes expected;
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < lineCases().size(); ++i) {
    const auto number = static_cast<std::uint16_t>(i + 1);
    source += lineText(number, lineCases()[i].bytes) + "\n";
    starts.push_back(expected.size());
    const Bytes line = programLine(number, lineCases()[i].bytes);
    expected.insert(expected.end(), line.begin(), line.end());
  }
  const Bytes got = zmakebas(source);
  ASSERT_FALSE(got.empty()) << "zmakebas refused the text";
  std::istringstream lines(source);
  std::string written;
  for (std::size_t i = 0; i < lineCases().size() && std::getline(lines, written); ++i) {
    const std::size_t end = i + 1 < starts.size() ? starts[i + 1] : expected.size();
    const Bytes want(expected.begin() + starts[i], expected.begin() + end);
    const Bytes have(got.begin() + std::min(starts[i], got.size()), got.begin() + std::min(end, got.size()));
    EXPECT_EQ(have, want) << lineCases()[i].name << ": " << written;
    if (have != want) break;  // the later lines are shifted: nothing more to learn
  }
  EXPECT_EQ(got.size(), expected.size());
}

TEST(ZmakebasText, numberFormsAgreeWithZmakebas) {
  const char* const texts[] = {"0",      "65535", "65536",      "0.1",   "0.3",        "3.14159", "1e10",
                               "1e-30",  "1e38",  "65535.5",    ".5",    "4294967295", "1.",      "123456789",
                               "0.0001", "2e-0",  "277237068864"};
  std::string source;
  int number = 0;
  for (const char* t : texts) source += std::to_string(++number) + " PRINT " + t + "\n";
  const Bytes got = zmakebas(source);
  ASSERT_FALSE(got.empty());
  std::size_t pos = 0;
  for (const char* t : texts) {
    const std::size_t length = got[pos + 2] | got[pos + 3] << 8;
    const std::size_t marker = pos + 4 + 1 + std::string_view(t).size();  // behind PRINT and the digits
    const auto form = zmakebasNumberForm(t, false);
    ASSERT_TRUE(form) << t;
    EXPECT_EQ(Bytes(form->begin(), form->end()), Bytes(got.begin() + marker + 1, got.begin() + marker + 6)) << t;
    pos += 4 + length;
  }
  EXPECT_FALSE(zmakebasNumberForm("1e39", false));  // zmakebas refuses it
}

TEST(ZmakebasText, whatZmakebasCannotExpressGetsANoteBeforeTheProgram) {
  const Bytes program = cat({
      programLine(10000, {0xFB}),                   // above 9999
      programLine(0, {0xFB}),                       // does not rise
      {0, 20, 3, 0, 0xFB, 0xFB, 0xFB},              // length 3, its last byte no ENTER
      programLine(30, Bytes(2100, 'x')),            // too long as text: a REM would do as well
      programLine(40, cat({{0xF5}, [] {             // 4097 bytes: PRINT, 585 numbers 1 and their forms
                             Bytes ones;
                             for (int i = 0; i < 585; ++i) ones = cat({ones, text("1"), small(1)});
                             return ones;
                           }()})),
      {0x40, 0, 1},                                 // behind the last line: a number above 16383
  });
  std::string out;
  appendZmakebasProgram(out, {"odd       ", 30, "tape block 2 of ODD.TAP"}, program.size() + 4, program);
  const std::string expected =
      "# program: \"odd       \"\n"
      "# autostart: line 30\n"
      "# zmakebas options: -n 'odd' -a 30\n"
      "# source: tape block 2 of ODD.TAP\n"
      "# will not come back: the program is " + std::to_string(program.size() + 4) +
      " bytes long, the block ends after " + std::to_string(program.size()) + "\n"
      "# will not come back: line 10000: zmakebas takes line numbers up to 9999\n"
      "# will not come back: line 0 follows line 10000: zmakebas takes rising line numbers only\n"
      "# will not come back: line 20: its length word says 3 bytes, the last of them is not its ENTER\n"
      "# will not come back: line 30 is 2103 characters long, zmakebas reads 2029\n"
      "# will not come back: line 40 holds 4097 bytes, zmakebas makes lines of 4089 at most\n"
      "# will not come back: 3 bytes behind the last line, from offset 6225\n"
      "10000 CLS\n"
      "0 CLS\n"
      "20 CLS CLS CLS\n"
      "30 " + std::string(2100, 'x') + "\n"
      "40 PRINT 1" + [] {
        std::string ones;
        for (int i = 1; i < 585; ++i) ones += " 1";
        return ones;
      }() + "\n";
  EXPECT_EQ(out, expected);
}

TEST(ZmakebasText, aLineCutByTheProgramsEndIsWrittenAsFarAsItGoes) {
  const Bytes program = cat({programLine(10, {0xFB}), {0, 20, 9, 0, 0xF5, '"', 'a'}});
  std::string out;
  appendZmakebasProgram(out, {"cut", std::nullopt, "tape block 2 of CUT.TAP"}, program.size(), program);
  EXPECT_EQ(out,
            "# program: \"cut\"\n"
            "# autostart: none\n"
            "# zmakebas options: -n 'cut'\n"
            "# source: tape block 2 of CUT.TAP\n"
            "# will not come back: line 20 holds 9 bytes, the program ends after 3\n"
            "10 CLS\n"
            "20 PRINT \"a\n");
}

TEST(ZmakebasText, aProgramOfAFull48KBlockIsTooLargeForZmakebas) {
  Bytes program;
  for (std::uint16_t n = 1; program.size() < 49152; ++n) program = cat({program, programLine(n, Bytes(1019, 'x'))});
  program.resize(49152);  // the last line cut by the block's end
  std::string out;
  appendZmakebasProgram(out, {"big", std::nullopt, "x"}, program.size(), program);
  EXPECT_NE(out.find("# will not come back: the program is 49152 bytes long, zmakebas makes programs of 49151 at "
                     "most\n"),
            std::string::npos);
}

TEST(ZmakebasText, aNameWithQuotesAndControlBytesStaysOnItsLines) {
  std::string out;
  appendZmakebasProgram(out, {"it's\n\\", 0, "x"}, 0, {});
  EXPECT_EQ(out,
            "# program: \"it's\\{10}\\{92}\"\n"
            "# autostart: line 0\n"
            "# zmakebas options: -n $'it\\'s\\x0a\\\\' -a 0\n"
            "# source: x\n");
}

}  // namespace
}  // namespace zx::spectrum
