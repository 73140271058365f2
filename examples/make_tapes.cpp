// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the sample tapes of examples/: BASIC.TAP (a program with variables of
// every kind), BASIC.TZX (the same program on a turbo and a pure data block),
// CODE.TAP, SCREEN.TAP and NOHEADER.TAP.
// Usage: make_tape_examples <directory>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "common/files.h"
#include "reelmake/tape_image.h"
#include "tests/support/tzx_blocks.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using zx::tape::appendBlock;
using zx::reelmake::headerBody;

// Keyword tokens used below.
constexpr std::uint8_t kRem = 234, kLet = 241, kDim = 233, kFor = 235, kTo = 204, kNext = 243,
                       kPrint = 245, kInk = 217, kIf = 250, kThen = 203, kAnd = 198, kStop = 226,
                       kLessEqual = 199, kGoTo = 236;
constexpr std::uint8_t kNumberMarker = 14;
constexpr std::uint8_t kEnter = 13;
constexpr std::uint8_t kInkControl = 16;

void append(Bytes& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }
void append(Bytes& out, std::initializer_list<std::uint8_t> bytes) { out.insert(out.end(), bytes); }
void appendWord(Bytes& out, unsigned value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
  out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

// The five-byte form: small integers in the integer form, the rest as
// exponent and mantissa (exact for the values used here).
void appendNumber(Bytes& out, double value) {
  if (value == std::floor(value) && std::fabs(value) <= 65535) {
    auto w = static_cast<unsigned>(value < 0 ? value + 65536 : value);
    append(out, {0, static_cast<std::uint8_t>(value < 0 ? 255 : 0)});
    appendWord(out, w);
    out.push_back(0);
    return;
  }
  int e = 0;
  double m = std::frexp(std::fabs(value), &e);
  auto mantissa = static_cast<std::uint32_t>(std::ldexp(m, 32));
  mantissa = value < 0 ? mantissa | 0x80000000u : mantissa & 0x7FFFFFFFu;
  out.push_back(static_cast<std::uint8_t>(e + 128));
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(mantissa >> shift));
}

// A number in a BASIC line: its digits, then the hidden five-byte form.
void appendLiteral(Bytes& out, std::string_view digits, double value) {
  append(out, digits);
  out.push_back(kNumberMarker);
  appendNumber(out, value);
}

void appendLine(Bytes& program, unsigned number, const Bytes& text) {
  program.push_back(static_cast<std::uint8_t>(number >> 8));  // line numbers are high byte first
  program.push_back(static_cast<std::uint8_t>(number & 0xFF));
  appendWord(program, static_cast<unsigned>(text.size() + 1));
  program.insert(program.end(), text.begin(), text.end());
  program.push_back(kEnter);
}

Bytes basicProgram() {
  Bytes program, t;
  t = {kRem};
  append(t, "tape example: graphics ");
  append(t, {128, 131, 134, 143, 144, 164, 96, 127});
  appendLine(program, 10, t);

  t = {kLet};
  append(t, "total=");
  appendLiteral(t, "2.5", 2.5);
  append(t, ":");
  t.push_back(kLet);
  append(t, "a$=\"HELLO\"");
  appendLine(program, 20, t);

  t = {kDim};
  append(t, "b(");
  appendLiteral(t, "2", 2);
  append(t, ",");
  appendLiteral(t, "3", 3);
  append(t, "):");
  t.push_back(kDim);
  append(t, "c$(");
  appendLiteral(t, "2", 2);
  append(t, ",");
  appendLiteral(t, "2", 2);
  append(t, "):");
  t.push_back(kLet);
  append(t, "c$(");
  appendLiteral(t, "1", 1);
  append(t, ")=\"AB\":");
  t.push_back(kLet);
  append(t, "c$(");
  appendLiteral(t, "2", 2);
  append(t, ")=\"CD\"");
  appendLine(program, 30, t);

  t = {kFor};
  append(t, "i=");
  appendLiteral(t, "1", 1);
  t.push_back(kTo);
  appendLiteral(t, "3", 3);
  append(t, ":");
  t.push_back(kPrint);
  t.push_back(kInk);
  appendLiteral(t, "2", 2);
  append(t, ";\"");
  append(t, {kInkControl, 1});  // a colour code kept inside the string
  append(t, "Spectrum ");
  append(t, {96});  // the pound sign
  append(t, "5\";i:");
  t.push_back(kNext);
  append(t, "i");
  appendLine(program, 40, t);

  t = {kLet};
  append(t, "x=");
  appendLiteral(t, "5", 5);
  append(t, ":");
  t.push_back(kLet);
  append(t, "a1=");
  appendLiteral(t, "7", 7);
  appendLine(program, 50, t);

  t = {kIf};
  append(t, "x");
  t.push_back(kLessEqual);
  appendLiteral(t, "5", 5);
  t.push_back(kAnd);
  append(t, "total>");
  appendLiteral(t, "1", 1);
  t.push_back(kThen);
  t.push_back(kGoTo);
  appendLiteral(t, "70", 70);
  appendLine(program, 60, t);

  t = {kStop};
  appendLine(program, 70, t);
  return program;
}

// The variables as the Spectrum leaves them after a run, in the order made.
Bytes basicVariables() {
  Bytes v;
  // total = 2.5: a long name, its last letter with bit 7 set
  append(v, {0xA0 | 20, 'o', 't', 'a', 'l' | 0x80});
  appendNumber(v, 2.5);
  // a$ = "HELLO"
  v.push_back(0x40 | 1);
  appendWord(v, 5);
  append(v, "HELLO");
  // b(2,3): total length, dimension count, dimensions, six numbers
  v.push_back(0x80 | 2);
  appendWord(v, 1 + 2 * 2 + 6 * 5);
  v.push_back(2);
  appendWord(v, 2);
  appendWord(v, 3);
  for (double x : {1.0, 2.0, 3.0, 0.5, -1.0, 1000000.0}) appendNumber(v, x);
  // c$(2,2) holding "AB" and "CD"
  v.push_back(0xC0 | 3);
  appendWord(v, 1 + 2 * 2 + 4);
  v.push_back(2);
  appendWord(v, 2);
  appendWord(v, 2);
  append(v, "ABCD");
  // i: FOR i=1 TO 3 finished; value, limit, step, line 40, statement 2
  v.push_back(0xE0 | 9);
  appendNumber(v, 4);
  appendNumber(v, 3);
  appendNumber(v, 1);
  appendWord(v, 40);
  v.push_back(2);
  // x = 5
  v.push_back(0x60 | 24);
  appendNumber(v, 5);
  // a1 = 7: a long name with a digit
  append(v, {0xA0 | 1, '1' | 0x80});
  appendNumber(v, 7);
  return v;
}

struct HeaderAndData {
  Bytes header;  // 17-byte header body
  Bytes data;
};

HeaderAndData basicBlocks() {
  Bytes program = basicProgram();
  Bytes data = program;
  Bytes variables = basicVariables();
  data.insert(data.end(), variables.begin(), variables.end());
  auto header = headerBody(zx::reelmake::kProgramType, "example", static_cast<std::uint16_t>(data.size()), 10,
                           static_cast<std::uint16_t>(program.size()));
  return {Bytes(header.begin(), header.end()), data};
}

Bytes basicTape() {
  const HeaderAndData blocks = basicBlocks();
  Bytes tape;
  appendBlock(tape, zx::reelmake::kHeaderFlag, blocks.header);
  appendBlock(tape, zx::reelmake::kDataFlag, blocks.data);
  return tape;
}

// The header on a turbo block, the program on a pure data block, with the
// kinds of block a .TZX holds besides data around them.
Bytes basicTzx() {
  namespace tzx = zx::test::tzx;
  const HeaderAndData blocks = basicBlocks();
  return tzx::join({
      tzx::fileHeader(),
      tzx::textBlock("BASIC example: a program with variables"),
      tzx::archiveInfoBlock({{0x00, "Tape example"}, {0x02, "zxtools"}, {0x03, "2026"}}),
      tzx::turboBlock(tzx::blockData(zx::reelmake::kHeaderFlag, blocks.header)),
      tzx::pauseBlock(1000),
      tzx::pureDataBlock(tzx::blockData(zx::reelmake::kDataFlag, blocks.data)),
      tzx::pauseBlock(0),
  });
}

Bytes codeTape() {
  // DI; LD HL,16384; LD DE,16385; LD BC,6143; LD (HL),255; LDIR; EI; RET; then a text
  Bytes code = {0xF3, 0x21, 0x00, 0x40, 0x11, 0x01, 0x40, 0x01, 0xFF, 0x17,
                0x36, 0xFF, 0xED, 0xB0, 0xFB, 0xC9};
  append(code, "FILL SCREEN");
  return zx::reelmake::buildTapeImage("fill", 32768, code, zx::reelmake::kBytesType);
}

Bytes screenTape() {
  constexpr std::size_t kBitmapSize = 6144, kAttributeSize = 768;
  Bytes screen(kBitmapSize + kAttributeSize);
  for (std::size_t i = 0; i < kBitmapSize; ++i) screen[i] = (i / 256) % 2 ? 0xAA : 0x55;
  for (std::size_t i = 0; i < kAttributeSize; ++i)
    screen[kBitmapSize + i] = static_cast<std::uint8_t>(((i / 32) % 8) << 3 | (7 - i % 8));
  return zx::reelmake::buildTapeImage("screen", 16384, screen, zx::reelmake::kBytesType);
}

Bytes noHeaderTape() {
  Bytes data;
  append(data, "NO HEADER!");
  Bytes tape;
  appendBlock(tape, zx::reelmake::kDataFlag, data);
  return tape;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_tape_examples <directory>\n");
    return 2;
  }
  const std::string dir = std::string(argv[1]) + "/";
  const struct {
    const char* name;
    Bytes bytes;
  } files[] = {
      {"BASIC.TAP", basicTape()},
      {"BASIC.TZX", basicTzx()},
      {"CODE.TAP", codeTape()},
      {"SCREEN.TAP", screenTape()},
      {"NOHEADER.TAP", noHeaderTape()},
  };
  for (const auto& file : files) {
    if (!zx::writeFileAtomic(dir + file.name, file.bytes.data(), file.bytes.size())) {
      std::fprintf(stderr, "cannot write %s%s\n", dir.c_str(), file.name);
      return 1;
    }
  }
  return 0;
}
