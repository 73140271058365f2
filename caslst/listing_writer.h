// SPDX-License-Identifier: GPL-3.0-or-later
// The one path every byte of the listing takes: a buffered writer over a sink.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace zx::caslst {

// Where the listing goes: standard output in the program, memory in tests.
class OutputSink {
 public:
  virtual ~OutputSink() = default;
  // False when not every byte could be written.
  virtual bool write(std::string_view bytes) = 0;
  // The system's reason for the last refusal; 0 for none known.
  virtual int error() const { return 0; }
};

class MemorySink : public OutputSink {
 public:
  bool write(std::string_view bytes) override {
    bytes_.append(bytes);
    return true;
  }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// Writes to an open file descriptor (standard output), retrying short writes.
class FileDescriptorSink : public OutputSink {
 public:
  explicit FileDescriptorSink(int fd) : fd_(fd) {}
  bool write(std::string_view bytes) override;
  int error() const override { return error_; }

 private:
  int fd_;
  int error_ = 0;
};

// Bytes gathered before they go to the sink in one write. Small enough that
// a long listing reuses the same few pages: each fresh page of a larger
// buffer costs a page fault, dearer than the write it would save.
constexpr std::size_t kListingBufferSize = 16 * 1024;

// writeText and writeLine answer false once the sink has refused bytes; the
// refusal shows when the buffer is handed on, so flush() tells the last word.
class ListingWriter {
 public:
  explicit ListingWriter(OutputSink& sink, std::size_t bufferSize = kListingBufferSize);
  ListingWriter(const ListingWriter&) = delete;
  ListingWriter& operator=(const ListingWriter&) = delete;

  bool writeText(std::string_view text) {
    if (!makeRoom(text.size())) return false;
    if (text.empty()) return true;
    append(text);
    atLineStart_ = text.back() == '\n';
    return true;
  }
  bool writeLine(std::string_view text = {}) {
    if (!makeRoom(text.size() + 1)) return false;
    append(text);
    buffer_[size_++] = '\n';
    atLineStart_ = true;
    return true;
  }
  bool flush();
  // True when nothing is written yet or the last byte ended a line.
  bool atLineStart() const { return atLineStart_; }
  bool failed() const { return failed_; }

 private:
  bool makeRoom(std::size_t size) {
    if (failed_) return false;
    return size_ + size <= capacity_ || flushFor(size);
  }
  // Hands the buffer on; a text longer than the buffer gets a larger one.
  bool flushFor(std::size_t size);
  // An empty view may carry no pointer at all.
  void append(std::string_view text) {
    if (!text.empty()) std::memcpy(buffer_.get() + size_, text.data(), text.size());
    size_ += text.size();
  }

  OutputSink& sink_;
  std::size_t capacity_;   // bytes that make the buffer full
  std::size_t room_;       // bytes allocated, at least capacity_
  std::unique_ptr<char[]> buffer_;
  std::size_t size_ = 0;
  bool failed_ = false;
  bool atLineStart_ = true;
};

}  // namespace zx::caslst
