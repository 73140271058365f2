// SPDX-License-Identifier: GPL-3.0-or-later
// Inputs and outputs that are not plain files, and programs run side by side.
#pragma once

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace zx::test {

// Makes a FIFO and writes bytes into it from a thread once a reader opens it,
// as a writer process would; the reader sees the end when all were written.
class FifoWriter {
 public:
  FifoWriter(std::string path, std::vector<std::uint8_t> bytes);
  ~FifoWriter();  // unblocks a writer nobody read from
  FifoWriter(const FifoWriter&) = delete;
  FifoWriter& operator=(const FifoWriter&) = delete;

 private:
  std::string path_;
  int inode_ = -1;  // the FIFO itself, even after its name is taken by another file
  std::thread thread_;
};

// Makes a FIFO and collects what a writer sends into it until it closes.
class FifoReader {
 public:
  explicit FifoReader(std::string path);
  ~FifoReader();
  FifoReader(const FifoReader&) = delete;
  FifoReader& operator=(const FifoReader&) = delete;
  std::vector<std::uint8_t> take();  // waits for the writer's end

 private:
  std::string path_;
  int inode_ = -1;
  std::vector<std::uint8_t> bytes_;
  std::thread thread_;
};

// Starts every command (program and arguments) at once in cwd, standard
// streams on /dev/null, and waits for all; their exit statuses in order.
std::vector<int> runTogether(const std::vector<std::vector<std::string>>& commands, const std::string& cwd);

}  // namespace zx::test
