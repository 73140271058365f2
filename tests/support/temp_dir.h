// SPDX-License-Identifier: GPL-3.0-or-later
// A scratch directory for one test, removed with everything in it afterwards.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zx::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  void write(const std::string& name, const std::vector<std::uint8_t>& bytes) const;
  void write(const std::string& name, const std::string& bytes) const;
  bool exists(const std::string& name) const;
  std::vector<std::uint8_t> read(const std::string& name) const;
  std::vector<std::string> entries() const;  // sorted names in the directory

 private:
  std::string path_;
};

}  // namespace zx::test
