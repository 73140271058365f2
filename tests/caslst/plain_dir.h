// A scratch directory whose path holds no full stop.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace zx::test {

// TempDir's own name holds a full stop, and a name in such a directory gets
// no default extension; this one has none, so "game" means GAME.TAP.
class PlainDir {
 public:
  PlainDir() {
    std::string pattern = "/tmp/zx-tape-test-XXXXXX";
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~PlainDir() { std::filesystem::remove_all(path_); }
  PlainDir(const PlainDir&) = delete;
  PlainDir& operator=(const PlainDir&) = delete;
  const std::string& path() const { return path_; }
  void write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    std::ofstream(path_ + "/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  bool exists(const std::string& name) const { return std::filesystem::exists(path_ + "/" + name); }
  std::vector<std::uint8_t> read(const std::string& name) const {
    std::ifstream in(path_ + "/" + name, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  std::size_t entryCount() const {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(path_), {}));
  }

 private:
  std::string path_;
};

}  // namespace zx::test
