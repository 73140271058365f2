// SPDX-License-Identifier: GPL-3.0-or-later
// The names --format takes, and what a name without a format gets.
#include "frame/snapshot_input.h"

#include <gtest/gtest.h>

#include <optional>

#include "support/temp_dir.h"

namespace zx {
namespace {

TEST(FormatOption, namesTheTableRowsByExtensionCaseBlind) {
  const std::pair<const char*, std::optional<SnapshotFormat>> cases[] = {
      {"z80", SnapshotFormat::Z80}, {"SNA", SnapshotFormat::Sna},
      {"Szx", SnapshotFormat::Szx}, {"scr", SnapshotFormat::Scr},
      {"sem", SnapshotFormat::Sem}, {"prg", SnapshotFormat::Prg},
      {"sp", SnapshotFormat::SpectrumSp},  // the row that tells both kinds apart by their bytes
      {"tap", std::nullopt},        {"", std::nullopt},
      {".z80", std::nullopt},       {"a/z80", std::nullopt},
  };
  for (const auto& [name, format] : cases) {
    EXPECT_EQ(formatNamed(name), format) << name;
    EXPECT_EQ(checkFormatName(name).ok, format.has_value()) << name;
  }
  EXPECT_EQ(checkFormatName("tap").reason, "--format tap: the formats are z80, sna, sp, sem, prg, szx, scr");
}

TEST(FormatOption, aMissingFileIsToldAsMissingBeforeItsExtension) {
  test::TempDir dir;
  dir.write("NOTES.TXT", "x");
  const std::pair<std::string, std::string> cases[] = {
      {dir.file("NONE.TXT"), "No such file or directory"},
      {dir.file("NOTES.TXT"), "no format has this extension"},
      {"-", "standard input needs --format=NAME (z80, sna, sp, sem, prg, szx, scr)"},
  };
  for (const auto& [name, reason] : cases) {
    static Snapshot snapshot;
    SnapshotInput input;
    const Status load = loadSnapshotInput(name, true, snapshot, input);
    EXPECT_FALSE(load.ok) << name;
    EXPECT_EQ(load.reason, reason) << name;
  }
}

}  // namespace
}  // namespace zx
