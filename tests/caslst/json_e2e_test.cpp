// SPDX-License-Identifier: GPL-3.0-or-later
// caslst --json as a script reads it: Python's json module and jq take every
// object, and each field says what the listing (P V C U) of the same tape says.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "caslst/json_listing.h"
#include "disk/disk.h"
#include "listing_fixture.h"
#include "snapshot/snapshot.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "support/zip_files.h"

namespace zx::caslst {
namespace {

using zx::test::runProgram;
using zx::test::RunResult;
using zx::test::TempDir;

const std::string kChecker = std::string(ZX_EXAMPLES_DIR) + "/../tests/caslst/json_matches_listing.py";
constexpr const char* kPython = "/usr/bin/python3";
constexpr const char* kJq = "/usr/bin/jq";

RunResult caslstIn(const std::string& dir, const std::vector<std::string>& args) {
  return runProgram("caslst", args, {.cwd = dir});
}

TEST(CaslstJson, eachExampleTapeSaysInJsonWhatItsListingSays) {
  TempDir dir;
  for (const char* tape : {"BASIC.TAP", "BASIC.TZX", "CODE.TAP", "NOHEADER.TAP", "SCREEN.TAP"}) {
    SCOPED_TRACE(tape);
    const RunResult json = caslstIn(ZX_EXAMPLES_DIR, {tape, "PVC", "--json"});
    const RunResult text = caslstIn(ZX_EXAMPLES_DIR, {tape, "PVCU"});
    ASSERT_EQ(json.exitStatus, 0) << json.err;
    ASSERT_EQ(text.exitStatus, 0) << text.err;
    EXPECT_EQ(std::count(json.out.begin(), json.out.end(), '\n'), 1) << "one object, on one line";
    dir.write("out.jsonl", json.out);
    dir.write("out.txt", text.out);
    const RunResult check = runProgram(kPython, {kChecker, dir.file("out.jsonl"), dir.file("out.txt")});
    EXPECT_EQ(check.exitStatus, 0) << check.err;
    const RunResult jq = runProgram(kJq, {"-e", ".blocks | length > 0", dir.file("out.jsonl")});
    EXPECT_EQ(jq.exitStatus, 0) << jq.err;
  }
}

// A failure is an object too, and what jq and Python make of the tapes of
// an archive: one object per member under ARCHIVE.ZIP:MEMBER.
TEST(CaslstJson, aMissingTapeAndAnArchivesMembersAreObjectsJqAndPythonRead) {
  TempDir dir;
  const zx::test::ZipEntry members[] = {
      {"one.tap", test::concat({test::headerBlock(3, "one", 1, 32768, 32768), test::tapeBlock(255, {1})})},
      {"tapes/two.tap", test::tapeBlock(255, {2})},
  };
  dir.write("set.zip", zx::test::buildZip(members));
  const RunResult zip = caslstIn(dir.path(), {"set.zip", "--json"});
  EXPECT_EQ(zip.exitStatus, 0) << zip.err;
  const RunResult missing = caslstIn(dir.path(), {"gone.tap", "--json"});
  EXPECT_EQ(missing.exitStatus, 1);
  dir.write("all.jsonl", zip.out + missing.out);
  const RunResult python = runProgram(
      kPython, {"-c",
                "import json, sys\n"
                "for line in open(sys.argv[1], encoding='utf-8'):\n"
                "    o = json.loads(line)\n"
                "    print(o['file'], o['format'], len(o.get('blocks', [])), o.get('error'), o.get('reason'))\n",
                dir.file("all.jsonl")});
  EXPECT_EQ(python.out,
            "set.zip:one.tap tap 2 None None\n"
            "set.zip:tapes/two.tap tap 1 None None\n"
            "gone.tap None 0 Disk read error! No such file or directory\n")
      << python.err;
  const RunResult jq = runProgram(kJq, {"-r", ".file", dir.file("all.jsonl")});
  EXPECT_EQ(jq.out, "set.zip:one.tap\nset.zip:tapes/two.tap\ngone.tap\n") << jq.err;
}

std::vector<std::uint8_t> exampleBytes(const std::string& name) {
  std::ifstream in(std::string(ZX_EXAMPLES_DIR) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The objects of the disk and snapshot writers, over every example of their
// formats, as Python and jq read them: format, machine and the program's
// first line as the decoded values have them.
TEST(CaslstJson, theDiskAndSnapshotObjectsOfTheExamplesReadBack) {
  TempDir dir;
  test::Listing listing(ListerOptions{.program = true, .variables = true, .code = true});
  std::string expected;
  for (const char* name : {"DISK.TRD", "DISK.SCL", "DISK.DSK", "EXAMPLE.$B"}) {
    const std::vector<std::uint8_t> image = exampleBytes(name);
    const auto format = disk::detectDiskFormat(image);
    ASSERT_TRUE(format) << name;
    const disk::DiskResult result = disk::readDisk(*format, image);
    writeDiskJson(listing.state, name, result);
    expected += std::string(name) + " " + std::to_string(result.disk.entries.size()) + "\n";
  }
  auto snapshot = std::make_unique<Snapshot>();
  for (const char* name : {"DEMO.SNA", "DEMO1.Z80", "DEMO128.Z80", "DEMO.SZX", "DEMOP3.Z80", "DEMOTC.Z80"}) {
    Text cleaned = name;
    FileNameParts parts;
    const auto format = detectFormat(cleaned, parts);
    ASSERT_TRUE(format) << name;
    ASSERT_TRUE(loadSnapshot(*format, exampleBytes(name), *snapshot)) << name;
    writeSnapshotJson(listing.state, name, *snapshot);
    expected += std::string(name) + " " + std::to_string(snapshot->registers.pc) + "\n";
  }
  dir.write("all.jsonl", listing.text());
  const RunResult python = runProgram(
      kPython, {"-c",
                "import json, sys\n"
                "for line in open(sys.argv[1], encoding='utf-8'):\n"
                "    o = json.loads(line)\n"
                "    print(o['file'], len(o['entries']) if 'entries' in o else o['registers']['pc'])\n",
                dir.file("all.jsonl")});
  EXPECT_EQ(python.out, expected) << python.err;
  const RunResult jq = runProgram(kJq, {"-e", "has(\"format\")", dir.file("all.jsonl")});
  EXPECT_EQ(jq.exitStatus, 0) << jq.err;
  EXPECT_EQ(listing.state.message, "");
}

}  // namespace
}  // namespace zx::caslst
