// SPDX-License-Identifier: GPL-3.0-or-later
// --json: the object a tape, a disk or a snapshot gives, field by field, and
// the one a failure gives.
#include <gtest/gtest.h>

#include <memory>

#include "caslst/json_listing.h"
#include "caslst/lister.h"
#include "listing_fixture.h"

namespace zx::caslst {
namespace {

ListerSettings jsonSettings() {
  ListerSettings settings;
  settings.json = true;
  return settings;
}

using test::add;
using test::basicLine;
using test::Bytes;
using test::concat;
using test::headerBlock;
using test::Listing;
using test::tapeBlock;

constexpr ListerOptions kProgramAndVariables{.program = true, .variables = true};
constexpr ListerOptions kCode{.code = true};
constexpr ListerOptions kKeepGoing{.keepGoing = true};

std::string tapeJson(const Bytes& tape, const ListerOptions& options = {}) {
  Listing listing(options);
  writeTapeJson(listing.state, "T.TAP", tape);
  return listing.text();
}

// A BYTES header for two bytes; 21 bytes on the tape.
const Bytes kCodeHeader = headerBlock(3, "code", 2, 32768, 32768);
constexpr std::string_view kCodeHeaderJson =
    R"({"index":0,"offset":0,"flag":0,"length":19,"checksum_ok":true,"header":{"type":"bytes","name":"code      ",)"
    R"("length":2,"start":32768,"param1":32768,"param2":32768}})";

// Length 4, flag 255, body 1 2, checksum 0 where 255^1^2 = 252 belongs.
const Bytes kBadChecksumBlock = {4, 0, 255, 1, 2, 0};

Bytes tzxOf(std::initializer_list<Bytes> blocks) {
  Bytes tzx = zx::test::tzx::fileHeader();
  for (const Bytes& b : blocks) add(tzx, b);
  return tzx;
}

TEST(TapeJson, blocksAndTheWalksEndAsTheListingHasThem) {
  struct Case {
    const char* name;
    Bytes tape;
    ListerOptions options;
    std::string expected;
  } cases[] = {
      {"aRefusedBlockHasItsErrorAndEndsTheWalk",
       concat({kCodeHeader, kBadChecksumBlock, tapeBlock(255, {7})}),
       {},
       R"({"file":"T.TAP","format":"tap","blocks":[)" + std::string(kCodeHeaderJson) +
           R"(,{"index":1,"offset":21,"flag":255,"length":4,"checksum_ok":false,)"
           R"("error":"Checksum of block does not match!"}],"error":"Checksum of block does not match!"})"},
      {"withKTheWalkGoesOnPastARefusedBlock",
       concat({kCodeHeader, kBadChecksumBlock, tapeBlock(255, {7})}),
       kKeepGoing,
       R"({"file":"T.TAP","format":"tap","blocks":[)" + std::string(kCodeHeaderJson) +
           R"(,{"index":1,"offset":21,"flag":255,"length":4,"checksum_ok":false,)"
           R"("error":"Checksum of block does not match!"},)"
           R"({"index":2,"offset":27,"flag":255,"length":3,"checksum_ok":true}]})"},
      // The length word counts 16 bytes, 3 follow.
      {"aCutTapeEndsWithTheMessageAndTheReason",
       concat({kCodeHeader, {16, 0, 255, 1, 2}}),
       {},
       R"({"file":"T.TAP","format":"tap","blocks":[)" + std::string(kCodeHeaderJson) +
           R"(],"error":"Unexpected end of tape file!","reason":"the file ends 13 bytes short of the block at offset 21"})"},
      {"aBlockWithoutAnyByteHasNoFlag",
       Bytes{0, 0},
       {},
       R"({"file":"T.TAP","format":"tap","blocks":[{"index":0,"offset":0,"length":0,"checksum_ok":false,)"
       R"("error":"Length of block is 0!"}],"error":"Length of block is 0!"})"},
      {"aHeaderOfAnUnknownTypeIsRefused",
       headerBlock(7, "odd", 0, 0, 0),
       {},
       R"({"file":"T.TAP","format":"tap","blocks":[{"index":0,"offset":0,"flag":0,"length":19,"checksum_ok":true,)"
       R"("error":"Wrong type of header!"}],"error":"Wrong type of header!"})"},
      // An array header names its array in param1's high byte: 0xC1 is a$.
      {"anArrayHeaderNamesItsVariable",
       headerBlock(2, "chars", 5, 0xC100, 32768),
       {},
       R"({"file":"T.TAP","format":"tap","blocks":[{"index":0,"offset":0,"flag":0,"length":19,"checksum_ok":true,)"
       R"("header":{"type":"characters","name":"chars     ","length":5,"variable":"a$","param1":49408,"param2":32768}}]})"},
      // The name's quote and backslash escaped, its control code as the listing's inverted question mark.
      {"aHeaderNameIsEscapedAndMapped",
       headerBlock(3, "a\"b\\\x01", 0, 0, 0),
       {},
       R"({"file":"T.TAP","format":"tap","blocks":[{"index":0,"offset":0,"flag":0,"length":19,"checksum_ok":true,)"
       "\"header\":{\"type\":\"bytes\",\"name\":\"a\\\"b\\\\\u00BF     \","
       R"("length":0,"start":0,"param1":0,"param2":0}}]})"},
      {"underCTheOtherBlocksHoldTheirBytes",
       concat({kCodeHeader, tapeBlock(255, {0xF3, 0xAF})}),
       kCode,
       R"({"file":"T.TAP","format":"tap","blocks":[)" + std::string(kCodeHeaderJson) +
           R"(,{"index":1,"offset":21,"flag":255,"length":4,"checksum_ok":true,"data":"F3AF"}]})"},
      // Latin-1 and a carriage return in the texts; a second author adds a line; id 0x10 has no name.
      {"aTzxGivesItsArchiveInfo",
       tzxOf({zx::test::tzx::archiveInfoBlock(
                  {{0x00, "Caf\xE9"}, {0x02, "Ann\rBob"}, {0x02, "Cy"}, {0x10, "x"}}),
              zx::test::tzx::standardBlock(zx::test::tzx::blockData(255, {7}))}),
       {},
       R"({"file":"T.TAP","format":"tzx","archive_info":{"title":"Café","author":"Ann\nBob\nCy","id_10":"x"},)"
       R"("blocks":[{"index":0,"offset":36,"flag":255,"length":3,"checksum_ok":true}]})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(tapeJson(c.tape, c.options), c.expected + "\n");
  }
}

// 10 PRINT 1: PRINT "x\" with the hidden number of 1 behind its digit.
Bytes programLines() {
  return basicLine(10, {0xF5, '1', 0x0E, 0, 0, 1, 0, 0, ':', 0xF5, '"', 'x', '\\', '"'});
}

// a = 0.1, b = -65536 (integer form), c$ = q"PRINT (a token inside), d the largest number
// (2^127 - 2^95).
Bytes programVariables() {
  Bytes v = {0x61, 125, 76, 204, 204, 205, 0x62, 0, 255, 0, 0, 0, 0x43, 3, 0, 'q', '"', 0xF5,
             0x64, 255, 127, 255, 255, 255};
  return v;
}

TEST(TapeJson, aProgramBlockGivesItsLinesAndVariablesWithValueAndText) {
  const Bytes lines = programLines();
  const Bytes data = concat({lines, programVariables()});
  const Bytes tape = concat({headerBlock(0, "prog", static_cast<unsigned>(data.size()), 10,
                                         static_cast<unsigned>(lines.size())),
                             tapeBlock(255, data)});
  EXPECT_EQ(tapeJson(tape, kProgramAndVariables),
            R"({"file":"T.TAP","format":"tap","blocks":[{"index":0,"offset":0,"flag":0,"length":19,"checksum_ok":true,)"
            R"("header":{"type":"program","name":"prog      ","length":43,"line":10,"program_length":19,"param1":10,"param2":19}},)"
            R"({"index":1,"offset":21,"flag":255,"length":45,"checksum_ok":true,"program":{)"
            R"("lines":[{"number":10,"text":"PRINT 1: PRINT \"x\\\""}],)"
            R"("variables":[{"name":"a","kind":"number","value":0.10000000000582077,"text":"0.1"},)"
            R"({"name":"b","kind":"number","value":-65536,"text":"-65536"},)"
            R"({"name":"c$","kind":"string","value":"q\" PRINT "},)"
            R"({"name":"d","kind":"number","value":1.7014118342085515e+38,"text":"170141183420000000000000000000000000000"}]}}]})"
            "\n");
}

// 163 and 164 in a line and in a string: UDGs T and U, or under --128 the
// keywords SPECTRUM and PLAY, as the text listing has them.
TEST(TapeJson, the128KeywordsFollowTheRunsKeywordSet) {
  // 10 PRINT <163>: LET a$="<164>"; then a$ = one character 164
  const Bytes lines = {0, 10, 11, 0, 0xF5, 163, ':', 0xF1, 'a', '$', '=', '"', 164, '"', 13};
  const Bytes variables = {0x41, 1, 0, 164};
  const Bytes data = concat({lines, variables});
  const Bytes tape = concat({headerBlock(0, "prog", static_cast<unsigned>(data.size()), 10,
                                         static_cast<unsigned>(lines.size())),
                             tapeBlock(255, data)});
  ListerOptions as128 = kProgramAndVariables;
  as128.keywords = KeywordSet::spectrum128;
  const std::string json48 = tapeJson(tape, kProgramAndVariables);
  const std::string json128 = tapeJson(tape, as128);
  // The UDGs as the U listing writes them, circled T and U; the keywords with their blanks.
  EXPECT_NE(json48.find(R"("text":"PRINT )" "\u24c9" R"(: LET a$=\")" "\u24ca" R"(\""})"), std::string::npos)
      << json48;
  EXPECT_NE(json48.find(R"("value":")" "\u24ca" R"(")"), std::string::npos) << json48;
  EXPECT_NE(json128.find(R"("text":"PRINT SPECTRUM : LET a$=\" PLAY \""})"), std::string::npos) << json128;
  EXPECT_NE(json128.find(R"("value":" PLAY ")"), std::string::npos) << json128;
}

TEST(TapeJson, aProgramLongerThanItsBlockKeepsItsLinesAndHasTheVariablesError) {
  const Bytes lines = programLines();
  const Bytes tape = concat({headerBlock(0, "prog", 99, 32768, 99), tapeBlock(255, lines)});
  EXPECT_EQ(tapeJson(tape, kProgramAndVariables),
            R"({"file":"T.TAP","format":"tap","blocks":[{"index":0,"offset":0,"flag":0,"length":19,"checksum_ok":true,)"
            R"("header":{"type":"program","name":"prog      ","length":99,"line":32768,"program_length":99,"param1":32768,"param2":99}},)"
            R"({"index":1,"offset":21,"flag":255,"length":21,"checksum_ok":true,"program":{)"
            R"("lines":[{"number":10,"text":"PRINT 1: PRINT \"x\\\""}]},"error":"Error in variable data!"}],)"
            R"("error":"Error in variable data!"})"
            "\n");
}

TEST(TapeJson, aMissingTapeGivesOneObjectWithTheMessageAndItsReason) {
  MemorySink sink;
  const ListerOutcome outcome = runLister({"/nonexistent/GAME.TAP"}, &sink, jsonSettings());
  EXPECT_EQ(sink.bytes(),
            R"({"file":"/nonexistent/GAME.TAP","format":null,"error":"Disk read error!","reason":"No such file or directory"})"
            "\n");
  EXPECT_EQ(outcome.boxMessage, "Disk read error!");
  EXPECT_TRUE(outcome.errorReported);
}

TEST(TapeJson, withETheMessageIsTheObjectsAloneAndNoBoxFollows) {
  MemorySink sink;
  const ListerOutcome outcome = runLister({"/nonexistent/GAME.TAP", "E"}, &sink, jsonSettings());
  EXPECT_EQ(sink.bytes().find("***"), std::string::npos) << sink.bytes();
  EXPECT_EQ(outcome.boxMessage, "");
  EXPECT_TRUE(outcome.errorReported);
}

const std::string kHelloName = "hello   ";
const std::string kPicName = "pic     ";
const std::string kBasicType = "B";
const std::string kCodeType = "C";

TEST(DiskJson, eachFileInTheShapeOfATapeBlock) {
  const Bytes program = concat({programLines(), {0x61, 0, 0, 5, 0, 0}});
  const Bytes code = {0xF3, 0xAF};
  disk::DiskResult result;
  result.disk.format = disk::DiskFormat::trd;
  result.disk.label = "mydisk  ";
  result.disk.fileCount = 3;
  result.disk.deletedCount = 1;
  result.disk.freeBytes = 1000;
  disk::DiskEntry& basic = result.disk.entries.emplace_back();
  basic.name = kHelloName;
  basic.extension = kBasicType;
  basic.kind = disk::EntryKind::program;
  basic.length = static_cast<std::uint32_t>(program.size());
  basic.param1 = 10;
  basic.param2 = static_cast<std::uint16_t>(programLines().size());
  basic.setView(program);
  disk::DiskEntry& bytes = result.disk.entries.emplace_back();
  bytes.name = kPicName;
  bytes.extension = kCodeType;
  bytes.kind = disk::EntryKind::bytes;
  bytes.length = 2;
  bytes.param1 = 16384;
  bytes.param2 = 2;
  bytes.reason = "its sectors run past the image";
  bytes.setView(code);
  Listing listing(ListerOptions{.program = true, .variables = true, .code = true});
  writeDiskJson(listing.state, "D.TRD", result);
  EXPECT_EQ(listing.text(),
            R"({"file":"D.TRD","format":"trd","label":"mydisk  ","file_count":3,"deleted_count":1,"free_bytes":1000,"entries":[)"
            R"({"index":0,"name":"hello   ","extension":"B","length":25,)"
            R"("header":{"type":"program","name":"hello   ","length":25,"line":10,"program_length":19,"param1":10,"param2":19},)"
            R"("program":{"lines":[{"number":10,"text":"PRINT 1: PRINT \"x\\\""}],)"
            R"("variables":[{"name":"a","kind":"number","value":5,"text":"5"}]}},)"
            R"({"index":1,"name":"pic     ","extension":"C","length":2,)"
            R"("header":{"type":"bytes","name":"pic     ","length":2,"start":16384,"param1":16384,"param2":2},)"
            R"("data":"F3AF","error":"its sectors run past the image"}]})"
            "\n");
  EXPECT_EQ(listing.state.message, "");
}

TEST(SnapshotJson, machineRegistersBorderAndTheProgramFromProgToELine) {
  auto snapshot = std::make_unique<Snapshot>();
  snapshot->format = SnapshotFormat::Sna;
  snapshot->machine = Machine::Spectrum48K;
  snapshot->hasRam = true;
  snapshot->registers = {.af = 0x1234, .bc = 1, .de = 2, .hl = 3, .afAlt = 4, .bcAlt = 5, .deAlt = 6,
                         .hlAlt = 7, .ix = 8, .iy = 23610, .sp = 65000, .pc = 4608, .i = 63, .r = 9,
                         .iff1 = true, .iff2 = false, .interruptMode = 1};
  snapshot->storedBorder = 5;
  // PROG at 23755: the line, then VARS with x = 5 and the end marker, then E_LINE.
  Bytes area = programLines();
  const auto vars = static_cast<std::uint16_t>(23755 + area.size());
  add(area, {0x78, 0, 0, 5, 0, 0, 0x80});
  std::copy(area.begin(), area.end(), snapshot->ram.begin() + (23755 - kRamStart));
  const auto putWord = [&](std::uint16_t address, unsigned value) {
    snapshot->ram[address - kRamStart] = static_cast<std::uint8_t>(value & 0xFF);
    snapshot->ram[address - kRamStart + 1] = static_cast<std::uint8_t>(value >> 8);
  };
  putWord(kSysProg, 23755);
  putWord(kSysVars, vars);
  putWord(23641, 23755 + area.size());
  Listing listing(kProgramAndVariables);
  writeSnapshotJson(listing.state, "GAME.SNA", *snapshot);
  EXPECT_EQ(listing.text(),
            R"({"file":"GAME.SNA","format":"sna","machine":"48K","registers":{"af":4660,"bc":1,"de":2,"hl":3,)"
            R"("af_alt":4,"bc_alt":5,"de_alt":6,"hl_alt":7,"ix":8,"iy":23610,"sp":65000,"pc":4608,"i":63,"r":9,)"
            R"("iff1":1,"iff2":0,"im":1},"border":5,"program":{"lines":[{"number":10,"text":"PRINT 1: PRINT \"x\\\""}],)"
            R"("variables":[{"name":"x","kind":"number","value":5,"text":"5"}]}})"
            "\n");
}

}  // namespace
}  // namespace zx::caslst
