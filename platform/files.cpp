#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>

#include "common/files.h"
#include "common/text.h"

namespace zx {

namespace {

bool exists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

// The entry of dir that matches part: the exact spelling first, then one equal
// in upper case, then one equal once its blanks are dropped. The part's own
// blanks always count: "out 2.tap" never stands for out2.tap.
std::string matchEntry(const std::string& dir, std::string_view part) {
  std::string exact = dir;
  exact.append(part);
  if (part == "." || part == ".." || exists(exact)) return std::string(part);
  const std::string wanted = upperCaseCopy(part);
  DIR* stream = ::opendir(dir.empty() ? "." : dir.c_str());
  if (stream == nullptr) return std::string(part);
  std::optional<std::string> sameCase, sameBlankless;
  while (dirent* entry = ::readdir(stream)) {
    if (upperCaseCopy(entry->d_name) == wanted) {
      sameCase = entry->d_name;
      break;
    }
    if (!sameBlankless && cleanNameForMatch(entry->d_name) == wanted) sameBlankless = entry->d_name;
  }
  ::closedir(stream);
  return sameCase ? *sameCase : sameBlankless ? *sameBlankless : std::string(part);
}

// Walks the name part by part; a part that matches nothing stays as spelt, so
// a new file is created under the name given.
std::string resolve(std::string_view name) {
  std::string result(name.starts_with('/') ? 1 : 0, '/');
  while (!name.empty()) {
    std::size_t slash = name.find('/');
    std::string_view part = name.substr(0, slash);
    bool last = slash == std::string_view::npos;
    name = last ? std::string_view() : name.substr(slash + 1);
    if (part.empty()) continue;
    result += matchEntry(result, part);
    if (!last) result += "/";
  }
  return result;
}

int closeChecked(int fd) { return ::close(fd); }

bool readFully(int fd, std::uint8_t* buffer, std::size_t wanted, std::size_t& count) {
  count = 0;
  while (count < wanted) {
    ssize_t n = ::read(fd, buffer + count, wanted - count);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    count += static_cast<std::size_t>(n);
  }
  return true;
}

bool writeFully(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::string cleanNameForMatch(std::string_view name) { return upperCaseCopy(stripSpacesCopy(name)); }

std::string resolveExistingPath(std::string_view name) { return resolve(name); }
std::string resolveTargetPath(std::string_view name) { return resolve(name); }

FileRead readFilePrefix(std::string_view name, std::uint8_t* buffer, std::size_t maxBytes) {
  FileRead result;
  int fd = ::open(resolveExistingPath(name).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return result;
  struct stat info {};
  bool ok = ::fstat(fd, &info) == 0 && !S_ISDIR(info.st_mode);
  if (ok && S_ISREG(info.st_mode)) {
    // The size is known: one read takes all that is wanted.
    result.length = static_cast<std::uint64_t>(info.st_size);
    std::size_t wanted = result.length < maxBytes ? static_cast<std::size_t>(result.length) : maxBytes;
    ok = readFully(fd, buffer, wanted, result.count);
    result.atEnd = result.count == result.length;
  } else if (ok) {
    // A pipe or device tells its end only by reading past the bytes wanted.
    ok = readFully(fd, buffer, maxBytes, result.count);
    std::uint8_t probe;
    std::size_t extra = 0;
    if (ok && result.count == maxBytes) ok = readFully(fd, &probe, 1, extra);
    result.atEnd = extra == 0;
    result.length = result.count + extra;
  }
  if (closeChecked(fd) != 0) ok = false;
  result.ok = ok;
  return result;
}

bool readWholeFile(std::string_view name, std::vector<std::uint8_t>& bytes, std::size_t limit) {
  std::uint64_t length = 0;
  if (!fileLength(name, length) || length > limit) return false;
  bytes.resize(static_cast<std::size_t>(length));
  FileRead read = readFilePrefix(name, bytes.data(), bytes.size());
  if (!read.ok || !read.atEnd) return false;
  bytes.resize(read.count);
  return true;
}

bool fileLength(std::string_view name, std::uint64_t& length) {
  struct stat info {};
  if (::stat(resolveExistingPath(name).c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return false;
  length = static_cast<std::uint64_t>(info.st_size);
  return true;
}

bool AtomicFile::create(std::string_view name) {
  discard();
  target_ = resolveTargetPath(name);
  std::size_t slash = target_.rfind('/');
  std::string dir = slash == std::string::npos ? std::string() : target_.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? target_ : target_.substr(slash + 1);
  if (base.empty()) return false;
  // A rename would replace a file that could not be opened for writing; such
  // a file stays as it is, as an overwrite in place would leave it.
  struct stat old {};
  bool replacing = ::stat(target_.c_str(), &old) == 0;
  if (replacing && ((old.st_mode & 0222) == 0 || ::access(target_.c_str(), W_OK) != 0)) return false;
  std::string temp = dir + "." + base + ".XXXXXX";
  fd_ = ::mkstemp(temp.data());
  if (fd_ < 0) return false;
  temp_ = temp;
  failed_ = false;
  // Keep the mode of a file that is replaced; a new one gets the usual mode.
  mode_t mode;
  if (replacing) {
    mode = old.st_mode & 07777;
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  if (::fchmod(fd_, mode) != 0) failed_ = true;
  return true;
}

bool AtomicFile::write(const std::uint8_t* data, std::size_t size) {
  if (fd_ < 0 || failed_) return false;
  if (!writeFully(fd_, data, size)) failed_ = true;
  return !failed_;
}

bool AtomicFile::commit() {
  if (fd_ < 0) return false;
  bool ok = !failed_;
  if (closeChecked(fd_) != 0) ok = false;
  fd_ = -1;
  if (ok && ::rename(temp_.c_str(), target_.c_str()) == 0) {
    temp_.clear();
    return true;
  }
  discard();
  return false;
}

void AtomicFile::discard() {
  if (fd_ >= 0) closeChecked(fd_);
  fd_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
}

bool writeFileAtomic(std::string_view name, const std::uint8_t* data, std::size_t size) {
  AtomicFile file;
  return file.create(name) && file.write(data, size) && file.commit();
}

}  // namespace zx
