#include "caslst/listing_writer.h"

#include <unistd.h>

#include <cerrno>

namespace zx::caslst {

bool FileDescriptorSink::write(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error_ = n == 0 ? ENOSPC : errno;  // nothing taken and no error told: no room
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

ListingWriter::ListingWriter(OutputSink& sink, std::size_t bufferSize)
    : sink_(sink), capacity_(bufferSize) {
  buffer_.reserve(capacity_);
}

bool ListingWriter::flush() {
  if (failed_) return false;
  if (!buffer_.empty() && !sink_.write(buffer_)) failed_ = true;
  buffer_.clear();
  return !failed_;
}

}  // namespace zx::caslst
