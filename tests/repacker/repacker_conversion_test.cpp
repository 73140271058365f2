// SPDX-License-Identifier: GPL-3.0-or-later
// Every source format converted to .SEM and read back.
#include <gtest/gtest.h>

#include <functional>

#include "frame/snapshot_input.h"
#include "repacker/repacker.h"
#include "snapshot/snapshot.h"
#include "support/run_program.h"
#include "support/snapshot_files.h"
#include "support/temp_dir.h"

namespace zx::repacker {
namespace {

using test::MachineState;

// .SEM register block, by offset.
struct SemFile {
  std::vector<std::uint8_t> bytes;
  std::uint16_t word(std::size_t offset) const { return static_cast<std::uint16_t>(bytes[offset] | bytes[offset + 1] << 8); }
  std::uint16_t af() const { return word(49158); }
  std::uint16_t bc() const { return word(49160); }
  std::uint16_t de() const { return word(49162); }
  std::uint16_t hl() const { return word(49164); }
  std::uint16_t afAlt() const { return word(49166); }
  std::uint16_t bcAlt() const { return word(49168); }
  std::uint16_t deAlt() const { return word(49170); }
  std::uint16_t hlAlt() const { return word(49172); }
  std::uint16_t pc() const { return word(49174); }
  std::uint16_t sp() const { return word(49176); }
  std::uint16_t ix() const { return word(49178); }
  std::uint16_t iy() const { return word(49180); }
  std::uint16_t i() const { return word(49182); }
  std::uint16_t r() const { return word(49184); }
  std::uint16_t iff1() const { return word(49186); }
  std::uint16_t iff2() const { return word(49188); }
  std::uint16_t im() const { return word(49190); }
};

struct ConversionCase {
  const char* name;  // file name, its extension selects the reader
  const char* formatLine;
  std::function<std::vector<std::uint8_t>(const MachineState&)> make;
  // What differs in the .SEM from the state itself.
  std::function<void(const MachineState&, MachineState&, test::Ram48&)> expect;
};

void same(const MachineState&, MachineState&, test::Ram48&) {}

// The line behind a 128K-family snapshot's: which banks the .SEM keeps.
std::string viewNote(const std::string& banks) {
  return "Hinweis: Die .SEM enth\xC3\xA4lt nur die 48K-Sicht (B\xC3\xA4nke " + banks +
         "); die \xC3\xBC" "brigen B\xC3\xA4nke werden nicht \xC3\xBC" "bernommen.\n";
}

TEST(RepackerConversion, everySourceFormatGivesTheSemOfItsMachineState) {
  const ConversionCase cases[] = {
      {"GAME.SNA", "Konvertiere \"JPP\"-Format zu \"SPECEMU\"-Format:", test::makeSna,
       [](const MachineState& s, MachineState&, test::Ram48& ram) { ram = test::snaRam(s); }},
      {"GAME.SP", "Konvertiere \"SPECTRUM\"-Format zu \"SPECEMU\"-Format:", test::makeSpectrumSp, same},
      {"VGA.SP", "Konvertiere \"VGASPEC\"-Format zu \"SPECEMU\"-Format:", test::makeVgaspecSp, same},
      {"GAME.PRG", "Konvertiere \"SPECEM\"-Format zu \"SPECEMU\"-Format:", test::makePrg,
       [](const MachineState& s, MachineState& e, test::Ram48& ram) {
         ram = test::prgRam(s);
         e.iff2 = e.iff1;
         e.im = s.i == 63 ? 2 : 1;
       }},
      {"PACKED.Z80", "Konvertiere \"Z80\"-Format V.1 zu \"SPECEMU\"-Format:",
       [](const MachineState& s) { return test::makeZ80V1(s, true); }, same},
      {"PLAIN.Z80", "Konvertiere \"Z80\"-Format V.1 zu \"SPECEMU\"-Format:",
       [](const MachineState& s) { return test::makeZ80V1(s, false); }, same},
      {"V2.Z80", "Konvertiere \"Z80\"-Format V.2 zu \"SPECEMU\"-Format:",
       [](const MachineState& s) { return test::makeZ80V2(s, 0, 0); }, same},
      {"V2IF1.Z80", "Konvertiere \"Z80\"-Format V.2 zu \"SPECEMU\"-Format:",
       [](const MachineState& s) { return test::makeZ80V2(s, 1, 0); }, same},
      {"V3.Z80", "Konvertiere \"Z80\"-Format V.3 zu \"SPECEMU\"-Format:",
       [](const MachineState& s) { return test::makeZ80V3(s, 0, 0); }, same},
      {"V3PLAIN.Z80", "Konvertiere \"Z80\"-Format V.3 zu \"SPECEMU\"-Format:",
       [](const MachineState& s) { return test::makeZ80V3(s, 0, 0, {}, false); }, same},
      {"V3128.Z80", "Konvertiere \"Z80\"-Format V.3 zu \"SPECEMU\"-Format:",
       [](const MachineState& s) { return test::makeZ80V3(s, 4, 0); }, same},
      {"V2128.Z80", "Konvertiere \"Z80\"-Format V.2 zu \"SPECEMU\"-Format:",
       [](const MachineState& s) { return test::makeZ80V2(s, 3, 0); }, same},
  };
  for (std::uint32_t seed : {1u, 2u}) {
    MachineState state = test::sampleState(seed);
    state.im = seed == 1 ? 1 : 2;
    state.iff1 = state.iff2 = seed == 1;
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " seed " + std::to_string(seed));
      test::TempDir dir;
      dir.write(c.name, c.make(state));
      test::RunResult run = test::runProgram("repacker", {c.name, "out"}, {.cwd = dir.path()});
      ASSERT_EQ(run.exitStatus, 0) << run.err;
      const bool machine128 = std::string_view(c.name).find("128") != std::string_view::npos;
      EXPECT_EQ(run.err, std::string(c.formatLine) + "\nDatei out.SEM geschrieben.\n" +
                             (machine128 ? viewNote("5, 2 und 0") : ""));

      MachineState expected = state;
      test::Ram48 ram = state.ram;
      c.expect(state, expected, ram);
      SemFile sem{dir.read("out.SEM")};
      ASSERT_EQ(sem.bytes.size(), 49192u);
      EXPECT_EQ(sem.af(), expected.af);
      EXPECT_EQ(sem.bc(), expected.bc);
      EXPECT_EQ(sem.de(), expected.de);
      EXPECT_EQ(sem.hl(), expected.hl);
      EXPECT_EQ(sem.afAlt(), expected.afAlt);
      EXPECT_EQ(sem.bcAlt(), expected.bcAlt);
      EXPECT_EQ(sem.deAlt(), expected.deAlt);
      EXPECT_EQ(sem.hlAlt(), expected.hlAlt);
      EXPECT_EQ(sem.pc(), expected.pc);
      EXPECT_EQ(sem.sp(), expected.sp);
      EXPECT_EQ(sem.ix(), expected.ix);
      EXPECT_EQ(sem.iy(), expected.iy);
      EXPECT_EQ(sem.i(), expected.i);
      EXPECT_EQ(sem.r(), expected.r);
      EXPECT_EQ(sem.iff1(), expected.iff1);
      EXPECT_EQ(sem.iff2(), expected.iff2);
      EXPECT_EQ(sem.im(), expected.im);
      EXPECT_TRUE(std::equal(ram.begin(), ram.end(), sem.bytes.begin() + 6)) << "RAM differs";

      // Read back by the .SEM reader, with the same RAM.
      static Snapshot back;
      SnapshotInput input;
      ASSERT_TRUE(loadSnapshotInput(dir.file("out.SEM"), false, back, input));
      ASSERT_EQ(input.format, SnapshotFormat::Sem);
      EXPECT_EQ(back.ram, ram);
    }
  }
}

TEST(RepackerConversion, aSnaThatRecordsOnlyIff2ResumesWithInterruptsOn) {
  struct Case {
    std::uint8_t iff1, iff2;        // bits 0 and 2 of the .SNA's byte 19
    std::uint16_t semIff1, semIff2;
  } cases[] = {{0, 0, 0, 0}, {1, 0, 1, 0}, {0, 1, 1, 1}, {1, 1, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "bits " << int(c.iff1) << int(c.iff2));
    MachineState state = test::sampleState();
    state.iff1 = c.iff1;
    state.iff2 = c.iff2;
    test::TempDir dir;
    dir.write("JET.SNA", test::makeSna(state));
    ASSERT_EQ(test::runProgram("repacker", {"JET.SNA"}, {.cwd = dir.path()}).exitStatus, 0);
    SemFile sem{dir.read("JET.SEM")};
    EXPECT_EQ(sem.iff1(), c.semIff1);
    EXPECT_EQ(sem.iff2(), c.semIff2);
  }
}

TEST(RepackerConversion, aPrgWithIZeroResumesInInterruptModeOne) {
  for (std::uint8_t i : {0, 63}) {
    MachineState state = test::sampleState();
    state.i = i;
    test::TempDir dir;
    dir.write("JET.PRG", test::makePrg(state));
    ASSERT_EQ(test::runProgram("repacker", {"JET.PRG"}, {.cwd = dir.path()}).exitStatus, 0);
    SemFile sem{dir.read("JET.SEM")};
    EXPECT_EQ(sem.i(), i);
    EXPECT_EQ(sem.im(), i == 63 ? 2 : 1);
  }
}

TEST(RepackerConversion, z80InterruptModeIsCopiedAsStored) {
  for (std::uint8_t mode : {0, 1, 2, 3}) {
    MachineState state = test::sampleState();
    state.im = mode;
    test::TempDir dir;
    dir.write("JET.Z80", test::makeZ80V1(state, true));
    ASSERT_EQ(test::runProgram("repacker", {"JET.Z80"}, {.cwd = dir.path()}).exitStatus, 0);
    EXPECT_EQ(SemFile{dir.read("JET.SEM")}.im(), mode);
  }
}

// It used to convert with exit 0 and the PC taken from the stack (0 here).
TEST(RepackerConversion, a128KSnaOfEitherSizeKeepsItsPcAndSp) {
  MachineState state = test::sampleState(4);
  state.pc = 4272;
  state.sp = 0x5C00;
  for (std::uint8_t last7ffd : {0x10, 0x05}) {
    SCOPED_TRACE(last7ffd);
    test::TempDir dir;
    dir.write("GAME128.SNA", test::makeSna128(state, last7ffd));
    test::RunResult run = test::runProgram("repacker", {"GAME128.SNA"}, {.cwd = dir.path()});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.err, "Konvertiere \"JPP\"-Format zu \"SPECEMU\"-Format:\nDatei GAME128.SEM geschrieben.\n" +
                           viewNote("5, 2 und " + std::to_string(last7ffd & 7)));
    SemFile sem{dir.read("GAME128.SEM")};
    EXPECT_EQ(sem.pc(), 4272);
    EXPECT_EQ(sem.sp(), 0x5C00);
    EXPECT_TRUE(std::equal(state.ram.begin(), state.ram.end(), sem.bytes.begin() + 6));
  }
}

TEST(RepackerConversion, a128KSnapshotWithBank2PagedAt49152WritesThatBankTwice) {
  MachineState state = test::sampleState();
  test::TempDir dir;
  dir.write("BANK2.Z80", test::makeZ80V3(state, 4, 2));
  test::RunResult run = test::runProgram("repacker", {"BANK2.Z80"}, {.cwd = dir.path()});
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  std::vector<std::uint8_t> sem = dir.read("BANK2.SEM");
  ASSERT_EQ(sem.size(), 49192u);
  // Banks 5 and 2, then bank 2 again.
  std::vector<std::uint8_t> expected(state.ram.begin(), state.ram.begin() + 32768);
  expected.insert(expected.end(), state.ram.begin() + 16384, state.ram.begin() + 32768);
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), sem.begin() + 6));
}

TEST(RepackerConversion, aSnapshotOfAMachineNotTakenIsRefused) {
  MachineState state = test::sampleState();
  test::TempDir dir;
  dir.write("SAMRAM.Z80", test::makeZ80V3(state, 2, 0, {4, 5, 8}));
  test::RunResult run = test::runProgram("repacker", {"SAMRAM.Z80"}, {.cwd = dir.path()});
  EXPECT_NE(run.exitStatus, 0);
  EXPECT_NE(run.err.find("Illegale Datei-Extension - Unbekanntes Format!"), std::string::npos);
  EXPECT_NE(run.err.find("repacker: SAMRAM.Z80: a machine the snapshot tools do not know"), std::string::npos)
      << run.err;
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"SAMRAM.Z80"});
}

}  // namespace
}  // namespace zx::repacker

namespace zx::repacker {
namespace {

TEST(RepackerConversion, everyExampleSnapshotConvertsWithItsRam) {
  const char* examples[] = {"DEMO1.Z80", "DEMO2.Z80", "DEMO3.Z80", "DEMO128.Z80",
                            "DEMO.SNA",  "DEMO.SP",   "DEMOVGA.SP", "DEMO.PRG",
                            "DEMO.SZX",  "DEMO16K.SZX", "DEMOP2.Z80", "DEMOP2A.SZX", "DEMOP3.Z80",
                            "DEMOPENT.Z80", "DEMOSCRP.SZX", "DEMOTC.Z80"};
  for (const char* example : examples) {
    SCOPED_TRACE(example);
    static Snapshot source;
    static Snapshot converted;
    SnapshotInput input;
    ASSERT_TRUE(loadSnapshotInput(std::string(ZX_EXAMPLES_DIR) + "/" + example, false, source, input));

    test::TempDir dir;
    test::RunResult run =
        test::runProgram("repacker", {std::string(ZX_EXAMPLES_DIR) + "/" + example, dir.file("out")});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    ASSERT_TRUE(loadSnapshotInput(dir.file("out.SEM"), false, converted, input));
    EXPECT_EQ(converted.ram, source.ram);
    EXPECT_EQ(converted.registers.pc, source.registers.pc);
    EXPECT_EQ(converted.registers.sp, source.registers.sp);
    EXPECT_EQ(converted.registers.af, source.registers.af);
  }
}

}  // namespace
}  // namespace zx::repacker

namespace zx::repacker {
namespace {

TEST(RepackerConversion, theExampleSzxWritesTheSemOfTheExampleZ80OfTheSameState) {
  test::TempDir dir;
  test::RunResult z80 = test::runProgram("repacker", {std::string(ZX_EXAMPLES_DIR) + "/DEMO3.Z80", dir.file("z80")});
  test::RunResult szx = test::runProgram("repacker", {std::string(ZX_EXAMPLES_DIR) + "/DEMO.SZX", dir.file("szx")});
  ASSERT_EQ(z80.exitStatus, 0) << z80.err;
  ASSERT_EQ(szx.exitStatus, 0) << szx.err;
  EXPECT_EQ(szx.err, "Konvertiere \"SZX\"-Format zu \"SPECEMU\"-Format:\nDatei " + dir.file("szx.SEM") +
                         " geschrieben.\n");
  EXPECT_EQ(dir.read("szx.SEM").size(), 49192u);
  EXPECT_EQ(dir.read("szx.SEM"), dir.read("z80.SEM"));
}

// A "SPECTRUM" .SP cut short used to convert as the other kind, with exit 0.
TEST(RepackerConversion, aCutSignedSpIsRefusedAndMakesNoFile) {
  std::vector<std::uint8_t> cut = test::makeSpectrumSp(test::sampleState(3));
  cut.resize(49184);  // the other kind's size
  test::TempDir dir;
  dir.write("CUT.SP", cut);
  test::RunResult run = test::runProgram("repacker", {"CUT.SP"}, {.cwd = dir.path()});
  EXPECT_NE(run.exitStatus, 0);
  EXPECT_NE(run.err.find("Illegale Datei-Extension - Unbekanntes Format!"), std::string::npos);
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"CUT.SP"});
}

// Version 3 with the last byte sent to port 1FFD behind the 54 header bytes.
std::vector<std::uint8_t> z80WithThe1ffdByte(const MachineState& s, std::uint8_t mode) {
  std::vector<std::uint8_t> file = test::makeZ80Header(s, 3, mode, 0, 55);
  bool machine128 = test::z80Is128(3, mode);
  std::vector<std::uint8_t> pages = machine128 ? std::vector<std::uint8_t>{3, 4, 5, 6, 7, 8, 9, 10}
                                               : std::vector<std::uint8_t>{4, 5, 8};
  for (std::uint8_t n : pages) test::appendZ80Page(file, n, test::z80PageData(s, machine128, 0, n), true);
  return file;
}

TEST(RepackerConversion, aVersion3Z80WithThe1ffdByteConverts) {
  MachineState state = test::sampleState(5);
  for (std::uint8_t mode : {0, 4}) {  // 48K, 128K
    SCOPED_TRACE(static_cast<int>(mode));
    test::TempDir dir;
    dir.write("JET.Z80", z80WithThe1ffdByte(state, mode));
    test::RunResult run = test::runProgram("repacker", {"JET.Z80"}, {.cwd = dir.path()});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.err, "Konvertiere \"Z80\"-Format V.3 zu \"SPECEMU\"-Format:\nDatei JET.SEM geschrieben.\n" +
                           (mode == 4 ? viewNote("5, 2 und 0") : ""));
    SemFile sem{dir.read("JET.SEM")};
    EXPECT_EQ(sem.pc(), state.pc);
    EXPECT_TRUE(std::equal(state.ram.begin(), state.ram.end(), sem.bytes.begin() + 6));
  }
  // The +3 stays refused.
  test::TempDir dir;
  dir.write("PLUS3.Z80", z80WithThe1ffdByte(state, 7));
  test::RunResult run = test::runProgram("repacker", {"PLUS3.Z80"}, {.cwd = dir.path()});
  EXPECT_NE(run.err.find("Illegale Datei-Extension - Unbekanntes Format!"), std::string::npos);
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"PLUS3.Z80"});
}

}  // namespace
}  // namespace zx::repacker
