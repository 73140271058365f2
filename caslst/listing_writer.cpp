// SPDX-License-Identifier: GPL-3.0-or-later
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
    : sink_(sink), capacity_(bufferSize), room_(bufferSize), buffer_(new char[bufferSize]) {}

bool ListingWriter::flush() {
  if (failed_) return false;
  if (size_ != 0 && !sink_.write(std::string_view(buffer_.get(), size_))) failed_ = true;
  size_ = 0;
  return !failed_;
}

bool ListingWriter::flushFor(std::size_t size) {
  if (!flush()) return false;
  if (size > room_) {
    buffer_.reset(new char[size]);
    room_ = size;
  }
  return true;
}

}  // namespace zx::caslst
