// SPDX-License-Identifier: GPL-3.0-or-later
// The bundled example snapshots load, each as its own format.
#include "common/files.h"
#include "loader_fixture.h"
#include "support/run_program.h"

namespace zx {
namespace {

using F = SnapshotFormat;
constexpr Machine k48 = Machine::Spectrum48K;
struct Example {
  const char* file;
  SnapshotFormat format;
  std::uint8_t z80Version;
  Machine machine;
  std::uint8_t last7ffd = 0, last1ffd = 0;
};
constexpr Example kExamples[] = {
    {"DEMO1.Z80", F::Z80, 1, k48},    {"DEMO2.Z80", F::Z80, 2, k48},
    {"DEMO3.Z80", F::Z80, 3, k48},    {"DEMO128.Z80", F::Z80, 3, Machine::Spectrum128K},
    {"DEMO.SNA", F::Sna, 0, k48},     {"DEMO.SP", F::SpectrumSp, 0, k48},
    {"DEMOVGA.SP", F::VgaspecSp, 0, k48}, {"DEMO.PRG", F::Prg, 0, k48},
    {"SCREEN.SCR", F::Scr, 0, k48},   {"DEMO.SZX", F::Szx, 0, k48},
    {"DEMO16K.SZX", F::Szx, 0, Machine::Spectrum16K},
    {"DEMOP2.Z80", F::Z80, 3, Machine::SpectrumPlus2, 0x10},
    {"DEMOP2A.SZX", F::Szx, 0, Machine::SpectrumPlus2A, 0x17, 0x04},
    {"DEMOP3.Z80", F::Z80, 3, Machine::SpectrumPlus3, 0x13, 0x04},
    {"DEMOPENT.Z80", F::Z80, 3, Machine::Pentagon128, 0x10},
    {"DEMOSCRP.SZX", F::Szx, 0, Machine::Scorpion256, 0x12, 0x10},
    {"DEMOTC.Z80", F::Z80, 3, Machine::TimexTc2048},
};

class ExamplesTest : public LoaderTest {};

TEST_F(ExamplesTest, everyExampleLoadsAsItsFormat) {
  for (const Example& e : kExamples) {
    SCOPED_TRACE(e.file);
    ASSERT_EQ(loadReason(std::string(ZX_EXAMPLES_DIR) + "/" + e.file, true), "");
    EXPECT_EQ(snapshot().format, e.format);
    EXPECT_EQ(snapshot().z80Version, e.z80Version);
    EXPECT_EQ(snapshot().machine, e.machine);
    EXPECT_EQ(snapshot().last7ffd, e.last7ffd);
    EXPECT_EQ(snapshot().last1ffd, e.last1ffd);
    if (!snapshot().hasRam) continue;
    // The BASIC program starts where a 48K machine keeps it.
    EXPECT_EQ(ramByte(snapshot(), 23635) | ramByte(snapshot(), 23636) << 8, 23755);
    EXPECT_EQ((ramByte(snapshot(), kSysBordcr) >> 3) & 7, 1);
  }
}

TEST_F(ExamplesTest, generatorMakesTheFilesThatAreBundled) {
  test::RunResult run = test::runProgram("make_snapshot_examples", {dir_.path()});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  for (const Example& e : kExamples) {
    SCOPED_TRACE(e.file);
    std::string path = std::string(ZX_EXAMPLES_DIR) + "/" + e.file;
    std::vector<std::uint8_t> expected;
    ASSERT_TRUE(readWholeFile(path, expected, 1 << 20));
    EXPECT_EQ(dir_.read(e.file), expected);
  }
}

}  // namespace
}  // namespace zx
