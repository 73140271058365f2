// SPDX-License-Identifier: GPL-3.0-or-later
// What the disk tests share: the builders and a look at one entry.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "disk/disk.h"
#include "support/disk_images.h"

namespace zx::disk::test {

using Bytes = std::vector<std::uint8_t>;
namespace img = zx::test::disk;

// The fields the listing shows of an entry.
struct Expected {
  std::string name, extension;
  EntryKind kind;
  std::uint32_t length;
  std::uint16_t param1, param2;
  std::string reason;
};

inline void expectEntry(const DiskEntry& e, const Expected& x) {
  SCOPED_TRACE(x.name);
  EXPECT_EQ(e.name, x.name);
  EXPECT_EQ(e.extension, x.extension);
  EXPECT_EQ(e.kind, x.kind);
  EXPECT_EQ(e.length, x.length);
  EXPECT_EQ(e.param1, x.param1);
  EXPECT_EQ(e.param2, x.param2);
  EXPECT_EQ(e.reason, x.reason);
}

// A sound disk of the format that counts and lists files files.
inline ::testing::AssertionResult soundDisk(const DiskResult& r, DiskFormat format, std::size_t files) {
  if (!r.ok()) return ::testing::AssertionFailure() << "refused: " << r.message;
  if (r.disk.format != format) return ::testing::AssertionFailure() << "another format";
  if (r.disk.fileCount != files || r.disk.entries.size() != files)
    return ::testing::AssertionFailure() << r.disk.fileCount << " files counted, " << r.disk.entries.size() << " listed";
  return ::testing::AssertionSuccess();
}

inline Bytes counting(std::size_t n, std::uint8_t from = 0) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(from + i);
  return b;
}

inline Bytes asBytes(std::span<const std::uint8_t> s) { return Bytes(s.begin(), s.end()); }

}  // namespace zx::disk::test
