// SPDX-License-Identifier: GPL-3.0-or-later
// A snapshot's BASIC as CASLST lists it: the lines a tape with the same
// bytes gives, under one line naming the snapshot.
#include "caslst/snapshot_listing.h"

#include <gtest/gtest.h>

#include <sstream>

#include "caslst/lister.h"
#include "frame/snapshot_input.h"
#include "listing_fixture.h"
#include "support/snapshot_files.h"
#include "support/temp_dir.h"

namespace zx::caslst {
namespace {

using test::Bytes;

std::vector<std::string> linesFrom(const std::string& text, std::size_t first) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return {lines.begin() + static_cast<std::ptrdiff_t>(std::min(first, lines.size())), lines.end()};
}

std::string listed(const std::vector<std::string>& params, bool basText = false) {
  MemorySink sink;
  ListerSettings settings;
  settings.basText = basText;
  runLister(params, &sink, settings);
  return sink.bytes();
}

// --bas text without its '#' lines, which name where the program came from.
std::vector<std::string> zmakebasLines(const std::string& text) {
  std::vector<std::string> lines;
  for (const std::string& line : linesFrom(text, 0))
    if (!line.starts_with('#')) lines.push_back(line);
  return lines;
}

std::uint16_t word(const Snapshot& s, std::uint16_t address) {
  return static_cast<std::uint16_t>(ramByte(s, address) | ramByte(s, address + 1) << 8);
}

TEST(SnapshotListing, everyExampleListsItsProgramVariablesAndBasTextAsTheSameBytesOnATape) {
  const char* examples[] = {"DEMO1.Z80", "DEMO2.Z80", "DEMO3.Z80", "DEMO128.Z80", "DEMOP2.Z80",
                            "DEMOP3.Z80", "DEMOPENT.Z80", "DEMOTC.Z80", "DEMO.SNA", "DEMO.SP",
                            "DEMOVGA.SP", "DEMO.SZX", "DEMO16K.SZX", "DEMOP2A.SZX", "DEMOSCRP.SZX", "DEMO.PRG"};
  static Snapshot snapshot;
  for (const char* name : examples) {
    SCOPED_TRACE(name);
    const std::string path = std::string(ZX_EXAMPLES_DIR) + "/" + name;
    SnapshotInput input;
    ASSERT_TRUE(loadSnapshotInput(path, false, snapshot, input).ok);
    const std::uint16_t prog = word(snapshot, 23635), vars = word(snapshot, 23627), eLine = word(snapshot, 23641);
    // The variables end with 0x80 in memory; a tape's area ends with its block.
    const Bytes area(snapshot.ram.begin() + (prog - kRamStart), snapshot.ram.begin() + (eLine - 1 - kRamStart));
    zx::test::TempDir dir;
    dir.write("SAME.TAP", test::concat({test::headerBlock(0, "same", static_cast<unsigned>(area.size()), 10,
                                                          vars - prog),
                                        test::tapeBlock(255, area)}));
    const std::string fromSnapshot = listed({path, "P", "V"});
    // The empty line, FILE:, then the snapshot's line and the header's.
    EXPECT_EQ(linesFrom(fromSnapshot, 3), linesFrom(listed({dir.file("SAME.TAP"), "P", "V"}), 3));
    EXPECT_GT(linesFrom(fromSnapshot, 3).size(), 5u);
    EXPECT_EQ(zmakebasLines(listed({path}, true)), zmakebasLines(listed({dir.file("SAME.TAP")}, true)));
  }
}

TEST(SnapshotListing, withoutPAndVOnlyTheSnapshotsLine) {
  const std::string path = std::string(ZX_EXAMPLES_DIR) + "/DEMO2.Z80";
  EXPECT_EQ(listed({path}), "\nFILE: " + upperCaseCopy(path) + "\nSNAPSHOT Z80  48K  Len=   573  PRG=   513\n");
}

TEST(SnapshotListing, pointersOutOfOrderEndTheListingWithTheirValues) {
  struct Case {
    std::uint16_t prog, vars, eLine;
    std::string line;  // the snapshot's line: no lengths for an area out of order
  } cases[] = {
      {24000, 23900, 24100, "SNAPSHOT SNA  48K"},
      {23755, 23800, 23790, "SNAPSHOT SNA  48K"},
      {1000, 1100, 1200, "SNAPSHOT SNA  48K"},  // in the ROM
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line + " " + std::to_string(c.prog));
    zx::test::MachineState state = zx::test::sampleState(1);
    const auto put = [&](std::uint16_t address, std::uint16_t value) {
      state.ram[address - kRamStart] = static_cast<std::uint8_t>(value & 0xFF);
      state.ram[address - kRamStart + 1] = static_cast<std::uint8_t>(value >> 8);
    };
    put(23635, c.prog);
    put(23627, c.vars);
    put(23641, c.eLine);
    zx::test::TempDir dir;
    dir.write("GAME.SNA", zx::test::makeSna(state));
    MemorySink sink;
    const ListerOutcome outcome = runLister({dir.file("GAME.SNA"), "P", "V"}, &sink);
    EXPECT_EQ(sink.bytes(), "\nFILE: " + upperCaseCopy(dir.file("GAME.SNA")) + "\n" + c.line + "\n");
    EXPECT_EQ(outcome.boxMessage, "BASIC area of the snapshot is out of order!");
    EXPECT_EQ(outcome.reason.reason, "PROG " + std::to_string(c.prog) + ", VARS " + std::to_string(c.vars) +
                                         ", E_LINE " + std::to_string(c.eLine));
  }
}

}  // namespace
}  // namespace zx::caslst
