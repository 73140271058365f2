// SPDX-License-Identifier: GPL-3.0-or-later
// .zip archives for the tests, the benchmarks and the fuzz seeds, written by
// libzip into memory.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace zx::test {

struct ZipEntry {
  std::string name;  // '/' between folders; a folder entry ends in '/'
  std::vector<std::uint8_t> bytes;
  bool deflated = true;  // else stored as it is
};

// The archive's bytes, entries in the given order, every time stamp the same
// so that an archive comes out the same on every run; empty when libzip
// refused to write it.
std::vector<std::uint8_t> buildZip(std::span<const ZipEntry> entries);

// Writes size as the first entry's unpacked size into its local header and,
// with inDirectory, into its directory entry: an archive built by buildZip
// (no comment) whose stated size lies.
void forgeFirstSize(std::vector<std::uint8_t>& zip, std::uint32_t size, bool inDirectory = true);

}  // namespace zx::test
