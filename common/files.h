// Interface to files as the tools see them: names matched case-blind, read in
// one call, written in full or not at all. The Linux side is platform/files.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zx {

// Blanks removed and a to z upper-cased: how a directory entry compares with a cleaned name.
std::string cleanNameForMatch(std::string_view name);

// The path on disk that the name denotes: each part matches the directory
// entry of that exact spelling, else one equal to it in upper case, else one
// equal to it once the entry's blanks are dropped. A name that matches nothing
// comes back as given.
std::string resolveExistingPath(std::string_view name);
// As above for the directories; the last part is an existing file that
// matches, or else the name as spelt.
std::string resolveTargetPath(std::string_view name);

struct FileRead {
  bool ok = false;          // opened, read and closed without error
  std::size_t count = 0;    // bytes that arrived
  std::uint64_t length = 0; // the file's length
  bool atEnd = false;       // nothing was left behind the bytes read
};

// Reads at most maxBytes from the start of the file into buffer, in one call.
FileRead readFilePrefix(std::string_view name, std::uint8_t* buffer, std::size_t maxBytes);
// The whole file, up to limit bytes; ok is false when it is longer.
bool readWholeFile(std::string_view name, std::vector<std::uint8_t>& bytes, std::size_t limit);
bool fileLength(std::string_view name, std::uint64_t& length);

// A file written in full or not at all: the bytes go to a temporary file
// beside the target, which replaces the target only on commit. Whatever is not
// committed is removed, so a failure leaves the old target as it was.
class AtomicFile {
 public:
  AtomicFile() = default;
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;
  ~AtomicFile() { discard(); }

  bool create(std::string_view name);
  bool write(const std::uint8_t* data, std::size_t size);
  // Closes the temporary file and renames it over the target.
  bool commit();
  void discard();

 private:
  std::string target_;
  std::string temp_;
  int fd_ = -1;
  bool failed_ = false;
};

// Writes to a temporary file beside the target and renames it over the target
// once every byte is written and closed; on failure the target is untouched
// and no temporary file is left.
bool writeFileAtomic(std::string_view name, const std::uint8_t* data, std::size_t size);

}  // namespace zx
