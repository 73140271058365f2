#include "caslst/listing_writer.h"

#include <unistd.h>

#include <cerrno>

namespace zx::caslst {

bool FileDescriptorSink::write(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

ListingWriter::ListingWriter(OutputSink& sink, std::size_t bufferSize)
    : sink_(sink), capacity_(bufferSize) {
  buffer_.reserve(capacity_);
}

bool ListingWriter::makeRoom(std::size_t size) {
  if (failed_) return false;
  if (buffer_.size() + size > capacity_) return flush();
  return true;
}

bool ListingWriter::writeText(std::string_view text) {
  if (!makeRoom(text.size())) return false;
  if (text.empty()) return true;
  buffer_.append(text);
  atLineStart_ = text.back() == '\n';
  return true;
}

bool ListingWriter::writeLine(std::string_view text) {
  if (!makeRoom(text.size() + 1)) return false;
  buffer_.append(text);
  buffer_.push_back('\n');
  atLineStart_ = true;
  return true;
}

bool ListingWriter::flush() {
  if (failed_) return false;
  if (!buffer_.empty() && !sink_.write(buffer_)) failed_ = true;
  buffer_.clear();
  return !failed_;
}

}  // namespace zx::caslst
