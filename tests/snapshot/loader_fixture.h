// SPDX-License-Identifier: GPL-3.0-or-later
// What the snapshot tests share: a snapshot to read into, a scratch folder
// for the tests of the whole load path, and small byte helpers.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "frame/snapshot_input.h"
#include "snapshot/snapshot.h"
#include "snapshot/z80.h"
#include "support/snapshot_files.h"
#include "support/temp_dir.h"

namespace zx {

// A reader's result against the cause a case expects: empty for a file read;
// a cause matches the reason it begins ("wrong size: the file holds 100 bytes").
inline bool operator==(const Status& status, std::string_view cause) {
  if (status.ok || cause.empty()) return status.ok == cause.empty();
  const std::string_view reason = status.reason;
  return reason == cause || (reason.starts_with(cause) && reason.substr(cause.size()).starts_with(": "));
}
inline void PrintTo(const Status& status, std::ostream* os) { *os << (status.ok ? "read" : status.reason); }

// Every register of the state as a reader must give it (pairs F low, A high, as
// the files store them; IFF1 and IFF2 as flags).
inline void expectRegistersOf(const Z80Registers& r, const test::MachineState& s) {
  EXPECT_EQ(r.af, s.af);
  EXPECT_EQ(r.bc, s.bc);
  EXPECT_EQ(r.de, s.de);
  EXPECT_EQ(r.hl, s.hl);
  EXPECT_EQ(r.afAlt, s.afAlt);
  EXPECT_EQ(r.bcAlt, s.bcAlt);
  EXPECT_EQ(r.deAlt, s.deAlt);
  EXPECT_EQ(r.hlAlt, s.hlAlt);
  EXPECT_EQ(r.ix, s.ix);
  EXPECT_EQ(r.iy, s.iy);
  EXPECT_EQ(r.sp, s.sp);
  EXPECT_EQ(r.pc, s.pc);
  EXPECT_EQ(r.i, s.i);
  EXPECT_EQ(r.r, s.r);
  EXPECT_EQ(r.iff1, s.iff1 != 0);
  EXPECT_EQ(r.iff2, s.iff2 != 0);
  EXPECT_EQ(r.interruptMode, s.im);
}

class LoaderTest : public ::testing::Test {
 protected:
  LoaderTest() : snapshot_(std::make_unique<Snapshot>()) {}

  Snapshot& snapshot() { return *snapshot_; }
  std::string put(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    dir_.write(name, bytes);
    return dir_.file(name);
  }
  // The whole tool path from the name as typed; the reason of a refusal, empty
  // when the file loaded.
  std::string loadReason(const std::string& path, bool allowScr = false) {
    SnapshotInput input;
    const Status status = loadSnapshotInput(path, allowScr, snapshot(), input);
    return status ? std::string() : status.reason.empty() ? "(no reason)" : status.reason;
  }

  test::TempDir dir_;

 private:
  std::unique_ptr<Snapshot> snapshot_;
};

inline std::vector<std::uint8_t> resized(std::vector<std::uint8_t> bytes, std::size_t size,
                                         std::uint8_t fill = 0) {
  bytes.resize(size, fill);
  return bytes;
}

}  // namespace zx
