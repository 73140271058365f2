// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to files as the tools see them: inputs found exactly, else
// case-blind, and read to their end; outputs written under the name given, in
// full or not at all. The Linux side is platform/files.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/status.h"

struct stat;

namespace zx {

// Grows without filling what it grows by: for a buffer that a read fills.
template <typename T>
struct UnfilledAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = UnfilledAllocator<U>;
  };
  UnfilledAllocator() = default;
  template <typename U>
  UnfilledAllocator(const UnfilledAllocator<U>&) noexcept {}
  template <typename U>
  void construct(U* place) noexcept {
    ::new (static_cast<void*>(place)) U;
  }
  template <typename U, typename... Args>
  void construct(U* place, Args&&... args) {
    ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
  }
};
using FileBytes = std::vector<std::uint8_t, UnfilledAllocator<std::uint8_t>>;

// The path on disk that the name denotes: the name itself when it exists as
// spelt; else each part that is not there matches the directory entry of that
// spelling in upper case, else one equal to it once the entry's blanks are
// dropped. A name that matches nothing comes back as given.
std::string resolveExistingPath(std::string_view name);
// For a name a tool has cleaned: the name as typed where it exists, else the
// cleaned one resolved as above.
std::string findInputFile(std::string_view typed, std::string_view cleaned);
// Whether a file of any kind exists under exactly this name.
bool fileExists(std::string_view name);
// Whether exactly this name gives a file to read: one of any kind but a folder.
bool isInputFile(std::string_view name);
// Whether this name is a folder, links followed.
bool isFolder(std::string_view name);
// "-" as an input or a target: standard input or standard output.
inline constexpr std::string_view kStandardStreamName = "-";
// A target written as it is, never given a default extension: "-", or an
// existing file that is neither a regular file nor a folder (a device, a
// FIFO, a socket), links followed.
bool isSpecialTarget(std::string_view name);
// Both names reach one file (device and inode equal), through links too.
bool sameFile(std::string_view first, std::string_view second);

// The system's reason for an errno value ("No such file or directory"); none for 0.
Status systemFailure(int error);

struct FileRead {
  Status status;            // opened, read and closed, or the system's reason
  std::size_t count = 0;    // bytes that arrived
  std::uint64_t length = 0; // the file's length
  bool atEnd = false;       // nothing was left behind the bytes read
};

// Inputs are opened under exactly the name given (the tool frame finds them)
// and read to their end, whatever size the file system tells (pipes and
// FIFOs too); a directory fails.
// Reads at most maxBytes from the start of the file into buffer.
FileRead readFilePrefix(std::string_view name, std::uint8_t* buffer, std::size_t maxBytes);
// The whole file, up to limit bytes. A longer one fails with beyond as its
// reason, from its size before any read where the file system tells it.
Status readWholeFile(std::string_view name, std::vector<std::uint8_t>& bytes, std::size_t limit,
                     std::string_view beyond = {});
Status readWholeFile(std::string_view name, FileBytes& bytes, std::size_t limit, std::string_view beyond = {});

// A file written in full or not at all, under the name as given: the bytes go
// to an unnamed file (or, where the file system has none, one of a short
// temporary name) in the target's folder, which takes the target's place only
// on commit. Whatever is not committed is removed, so a failure leaves the old
// target as it was. A symlink is written through (a loop fails, ELOOP); a
// FIFO or device is written in place, as is "-", standard output; a replaced
// file's permission bits and, where allowed, its owner are kept.
class AtomicFile {
 public:
  static constexpr std::size_t kTempNameSize = 16;

  AtomicFile() = default;
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;
  ~AtomicFile() { discard(); }

  bool create(std::string_view name);
  bool write(const std::uint8_t* data, std::size_t size);
  // Closes the temporary file and renames it over the target.
  bool commit();
  void discard();
  // The system's reason for the first step that failed.
  Status failure() const { return systemFailure(error_); }

 private:
  bool fail(int error);
  bool createNamedTemp();
  void keepOwnerAndMode(const struct stat& old);
  bool linkUnnamed();
  bool renameIntoPlace();

  std::string base_;  // the target's name in its folder
  int dirFd_ = -1;    // the target's folder (AT_FDCWD: the current one)
  int fd_ = -1;
  char temp_[kTempNameSize] = {};  // empty while the file has no name of its own
  bool failed_ = false;
  bool replacing_ = false;
  bool inPlace_ = false;
  int error_ = 0;
};

// One AtomicFile, written in one call.
Status writeFileAtomic(std::string_view name, const std::uint8_t* data, std::size_t size);

// Seam for tests: the named temporary file of a file system without unnamed files.
void useNamedTempFilesForTesting(bool named);

}  // namespace zx
