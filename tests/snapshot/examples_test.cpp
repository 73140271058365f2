// The bundled example snapshots load, each as its own format.
#include "common/files.h"
#include "loader_fixture.h"
#include "support/run_program.h"

namespace zx {
namespace {

struct Example {
  const char* file;
  FormatCode code;
  std::uint8_t z80Version, z80Packed, z80Kind;  // for .Z80 files
};
constexpr Example kExamples[] = {
    {"DEMO1.Z80", kFormatZ80, 1, 1, 0},   {"DEMO2.Z80", kFormatZ80, 2, 0, 1},
    {"DEMO3.Z80", kFormatZ80, 3, 0, 1},   {"DEMO128.Z80", kFormatZ80, 3, 0, 3},
    {"DEMO.SNA", kFormatSna, 0, 0, 0},    {"DEMO.SP", kFormatSpectrumSp, 0, 0, 0},
    {"DEMOVGA.SP", kFormatVgaspecSp, 0, 0, 0}, {"DEMO.PRG", kFormatPrg, 0, 0, 0},
    {"SCREEN.SCR", kFormatScr, 0, 0, 0},
};

class ExamplesTest : public LoaderTest {};

TEST_F(ExamplesTest, everyExampleLoadsAsItsFormat) {
  for (const Example& e : kExamples) {
    SCOPED_TRACE(e.file);
    Text name = std::string(ZX_EXAMPLES_DIR) + "/" + e.file;
    FileNameParts parts;
    ASSERT_EQ(detectFormat(name, parts), e.code);
    SnapshotView view;
    ASSERT_TRUE(loadSnapshot(e.code, name, image(), view, true));
    if (e.code == kFormatZ80) {
      Z80Info z = readZ80Info(image());
      EXPECT_EQ(z.version, e.z80Version);
      EXPECT_EQ(z.packed, e.z80Packed);
      EXPECT_EQ(z.machineKind, e.z80Kind);
      EXPECT_EQ(z.last7ffd, 0);
    }
    if (!view.ram) continue;
    // The BASIC program starts where a 48K machine keeps it.
    EXPECT_EQ(word(*view.ram + 23635 - 16384), 23755);
    EXPECT_EQ(view.border, 1);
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
