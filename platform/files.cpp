// SPDX-License-Identifier: GPL-3.0-or-later
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "common/fatal.h"
#include "common/files.h"
#include "common/startup.h"
#include "common/text.h"

namespace zx {

namespace {

constexpr std::size_t kFirstPipeChunk = 64 * 1024;  // a pipe's read size until its end shows
constexpr int kSymlinkHops = 40;                    // as the kernel allows
constexpr int kTempNameTries = 100;
constexpr std::size_t kDirectoryBlock = 32 * 1024;  // entries per read of a folder, as readdir takes them
constexpr char kTempPrefix[] = ".zx";
constexpr std::size_t kTempRandomChars = 8;
constexpr mode_t kNewFileMode = 0666;  // the umask takes its part
constexpr mode_t kPermissionBits = 0777;

bool gNamedTempOnly = false;  // as on a file system without unnamed files

char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Whether the entry, upper-cased (and with its blanks dropped), is wanted.
bool equalsUpperCased(const char* entry, std::string_view wanted, bool dropBlanks) {
  std::size_t i = 0;
  for (; *entry != '\0'; ++entry) {
    if (dropBlanks && *entry == ' ') continue;
    if (i == wanted.size() || upperAscii(*entry) != wanted[i]) return false;
    ++i;
  }
  return i == wanted.size();
}

bool exists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

// The entry of dir that matches a part when no entry has its exact spelling:
// one equal to it in upper case, else one equal to the cleaned part once the
// entry's blanks are dropped. One pass over the folder, comparing in place;
// the entries come in blocks straight from the kernel, without the stream's
// buffer to allocate and the folder's status that readdir asks first.
std::string matchEntry(const std::string& dir, std::string_view part, std::string_view cleanPart) {
  const std::string upper = upperCaseCopy(part);
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_NONBLOCK | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return std::string(part);
  alignas(dirent64) char block[kDirectoryBlock];
  std::string blankless;
  ssize_t filled = 0;
  while ((filled = ::getdents64(fd, block, sizeof block)) > 0) {
    for (ssize_t at = 0; at < filled;) {
      const auto* entry = reinterpret_cast<const dirent64*>(block + at);
      at += entry->d_reclen;
      if (equalsUpperCased(entry->d_name, upper, false)) {
        std::string found = entry->d_name;
        ::close(fd);
        return found;
      }
      if (blankless.empty() && equalsUpperCased(entry->d_name, cleanPart, true)) blankless = entry->d_name;
    }
  }
  ::close(fd);
  return blankless.empty() ? std::string(part) : blankless;
}

std::vector<std::string_view> pathParts(std::string_view name) {
  std::vector<std::string_view> parts;
  while (!name.empty()) {
    std::size_t slash = name.find('/');
    if (slash != 0) parts.push_back(name.substr(0, slash));
    name = slash == std::string_view::npos ? std::string_view() : name.substr(slash + 1);
  }
  return parts;
}

// Walks the name part by part: a part spelt as on disk stays, another is
// matched in its folder. cleaned is the same name as the tool cleaned it (the
// name itself where it cleans nothing); its parts stand beside the name's.
std::string resolve(std::string_view name, std::string_view cleaned) {
  std::vector<std::string_view> parts = pathParts(name);
  std::vector<std::string_view> cleanParts = pathParts(cleaned);
  if (cleanParts.size() != parts.size()) cleanParts = parts;  // a part of blanks only
  std::string result(name.starts_with('/') ? 1 : 0, '/');
  for (std::size_t i = 0; i < parts.size(); ++i) {
    std::string exact = result;
    exact.append(parts[i]);
    if (parts[i] == "." || parts[i] == ".." || exists(exact)) result = std::move(exact);
    else result += matchEntry(result, parts[i], upperCaseCopy(cleanParts[i]));
    if (i + 1 < parts.size()) result += "/";
  }
  return result;
}

int openForReading(std::string_view name) { return ::open(std::string(name).c_str(), O_RDONLY | O_CLOEXEC); }

// An input's descriptor that can be read: a directory cannot.
bool readable(int fd, struct stat& info) {
  if (::fstat(fd, &info) != 0) return false;
  if (!S_ISDIR(info.st_mode)) return true;
  errno = EISDIR;
  return false;
}

// Closes an input; a failure here counts only where all went well before.
void closeInput(int fd, bool& ok, int& error) {
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
}

// Reads until wanted bytes arrived or the file ended: a regular file gives
// them in the first call, and fewer only at its end, so a short read ends it
// there without a second call that would return nothing; a pipe gives
// whatever pieces its writer sends.
bool readUpTo(int fd, std::uint8_t* buffer, std::size_t wanted, std::size_t& count, bool regular) {
  count = 0;
  while (count < wanted) {
    ssize_t n = ::read(fd, buffer + count, wanted - count);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    count += static_cast<std::size_t>(n);
    if (regular && count < wanted) break;
  }
  return true;
}

bool writeFully(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = ENOSPC;  // nothing taken and no error told: no room
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// The file a chain of symlinks ends at (it may not exist yet), so that
// writing replaces that file and leaves the links.
std::string followLinks(std::string path) {
  char target[PATH_MAX];
  for (int hop = 0; hop < kSymlinkHops; ++hop) {
    ssize_t n = ::readlink(path.c_str(), target, sizeof target);
    if (n < 0 || static_cast<std::size_t>(n) >= sizeof target) return path;
    std::string_view link(target, static_cast<std::size_t>(n));
    std::size_t slash = path.rfind('/');
    if (link.starts_with('/') || slash == std::string::npos) path = std::string(link);
    else path = path.substr(0, slash + 1).append(link);
  }
  return path;
}

void blockEndingSignals(sigset_t& old) {
  sigset_t ending;
  sigemptyset(&ending);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&ending, signal);
  ::sigprocmask(SIG_BLOCK, &ending, &old);
}

// A short name of fixed length, so that any name that fits its folder has room.
// The process id and a count make it unique among the running tools; one a
// dead process left only costs another try. (No random source: seeding one
// costs more than the rest of a small write.)
void makeTempName(char (&name)[AtomicFile::kTempNameSize]) {
  static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  constexpr unsigned kCountBits = 20;
  static std::uint64_t count = 0;
  std::uint64_t value = static_cast<std::uint64_t>(::getpid()) << kCountBits | (count++ & ((1u << kCountBits) - 1));
  std::size_t n = 0;
  for (char c : std::string_view(kTempPrefix)) name[n++] = c;
  for (std::size_t i = 0; i < kTempRandomChars; ++i) {
    name[n++] = kChars[value % (sizeof kChars - 1)];
    value /= sizeof kChars - 1;
  }
  name[n] = '\0';
}

}  // namespace

std::string resolveExistingPath(std::string_view name) {
  std::string typed(name);
  return exists(typed) ? typed : resolve(name, name);
}

std::string findInputFile(std::string_view typed, std::string_view cleaned) {
  std::string spelt(typed);
  return exists(spelt) ? spelt : resolve(typed, cleaned);
}

bool fileExists(std::string_view name) { return exists(std::string(name)); }

bool isSpecialTarget(std::string_view name) {
  struct stat info {};
  return name == kStandardStreamName ||
         (::stat(std::string(name).c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode));
}

bool sameFile(std::string_view first, std::string_view second) {
  struct stat a {};
  struct stat b {};
  return ::stat(std::string(first).c_str(), &a) == 0 && ::stat(std::string(second).c_str(), &b) == 0 &&
         a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool isInputFile(std::string_view name) {
  struct stat info {};
  return ::stat(std::string(name).c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool isFolder(std::string_view name) {
  struct stat info {};
  return ::stat(std::string(name).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

Status systemFailure(int error) { return failed(error == 0 ? std::string() : std::strerror(error)); }

FileRead readFilePrefix(std::string_view name, std::uint8_t* buffer, std::size_t maxBytes) {
  FileRead result;
  int fd = openForReading(name);
  if (fd < 0) {
    result.status = systemFailure(errno);
    return result;
  }
  struct stat info {};
  bool ok = readable(fd, info);
  const bool regular = ok && S_ISREG(info.st_mode);
  ok = ok && readUpTo(fd, buffer, maxBytes, result.count, regular);
  // Whether bytes are left shows only by reading on.
  std::uint8_t probe;
  std::size_t extra = 0;
  if (ok && result.count == maxBytes) ok = readUpTo(fd, &probe, 1, extra, regular);
  int error = ok ? 0 : errno;
  result.atEnd = extra == 0;
  result.length = result.count + extra;
  if (S_ISREG(info.st_mode) && !result.atEnd && static_cast<std::uint64_t>(info.st_size) > result.length)
    result.length = static_cast<std::uint64_t>(info.st_size);
  closeInput(fd, ok, error);
  if (!ok) result.status = systemFailure(error);
  return result;
}

namespace {

// For either kind of byte vector: FileBytes leaves what it grows by unfilled,
// as the read fills it.
template <typename Bytes>
Status readWholeFileInto(std::string_view name, Bytes& bytes, std::size_t limit, std::string_view beyond) {
  bytes.clear();
  int fd = openForReading(name);
  if (fd < 0) return systemFailure(errno);
  struct stat info {};
  bool ok = readable(fd, info);
  int error = ok ? 0 : errno;
  // The size the file system tells is only a first guess: one byte more shows
  // the end in the same read, and a pipe's zero grows as its bytes come. A
  // regular file that says it is longer than the limit is not read at all.
  const bool regular = S_ISREG(info.st_mode);
  const bool tooLong = ok && regular && static_cast<std::uint64_t>(info.st_size) > limit;
  std::size_t guess = regular ? static_cast<std::size_t>(info.st_size) : kFirstPipeChunk;
  std::size_t count = 0;
  if (ok && !tooLong) bytes.resize(std::min(guess, limit) + 1);
  while (ok && !tooLong) {
    std::size_t piece = 0;
    ok = readUpTo(fd, bytes.data() + count, bytes.size() - count, piece, regular);
    if (!ok) error = errno;
    count += piece;
    if (count < bytes.size() || count > limit) break;
    bytes.resize(std::min(bytes.size() * 2, limit + 1));
  }
  closeInput(fd, ok, error);
  bytes.resize(ok && !tooLong && count <= limit ? count : 0);
  if (!ok) return systemFailure(error);
  // Longer than the caller takes: no system reason.
  if (tooLong || count > limit) return failed(std::string(beyond));
  return succeeded();
}

}  // namespace

Status readWholeFile(std::string_view name, std::vector<std::uint8_t>& bytes, std::size_t limit,
                     std::string_view beyond) {
  return readWholeFileInto(name, bytes, limit, beyond);
}

Status readWholeFile(std::string_view name, FileBytes& bytes, std::size_t limit, std::string_view beyond) {
  return readWholeFileInto(name, bytes, limit, beyond);
}

// Keeps the first reason: what follows a failure fails because of it.
bool AtomicFile::fail(int error) {
  if (error_ == 0) error_ = error;
  return false;
}

bool AtomicFile::create(std::string_view name) {
  discard();
  failed_ = false;
  error_ = 0;
  if (name == kStandardStreamName) {
    if (standardDescriptorWasClosed(STDOUT_FILENO)) return fail(EBADF);
    fd_ = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
    inPlace_ = fd_ >= 0;
    return inPlace_ || fail(errno);
  }
  struct stat old {};
  std::string target(name);
  // A FIFO, a device or a socket is the destination itself, whatever links
  // lead there: opened by the name as given, as the kernel follows
  // /dev/stdout to a pipe that no path names.
  if (::stat(target.c_str(), &old) == 0 && !S_ISREG(old.st_mode) && !S_ISDIR(old.st_mode)) {
    fd_ = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
    inPlace_ = fd_ >= 0;
    return inPlace_ || fail(errno);
  }
  // One lstat tells a name that is no symlink; only a symlink is followed
  // and its end asked again.
  replacing_ = ::lstat(target.c_str(), &old) == 0;
  if (replacing_ && S_ISLNK(old.st_mode)) {
    target = followLinks(std::move(target));
    replacing_ = ::stat(target.c_str(), &old) == 0;
    // A loop, or a link whose end cannot be asked, is left as it is: only a
    // link to nothing yet makes a new file.
    if (!replacing_ && errno != ENOENT) return fail(errno);
  }
  std::size_t slash = target.rfind('/');
  std::string dir = slash == std::string::npos ? std::string(".") : target.substr(0, slash + 1);
  base_ = slash == std::string::npos ? target : target.substr(slash + 1);
  if (base_.empty()) return fail(EISDIR);  // the name ends in a slash

  // A directory is never replaced: refused here, before anything is written.
  if (replacing_ && S_ISDIR(old.st_mode)) return fail(EISDIR);
  // A rename would replace a file that could not be opened for writing; such
  // a file stays as it is, as an overwrite in place would leave it.
  if (replacing_ && ((old.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0)) return fail(EACCES);

  // A name without a folder lies in the current one, which the tools never
  // change: no descriptor of its own needed.
  dirFd_ = slash == std::string::npos ? AT_FDCWD : ::open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (dirFd_ == -1) return fail(errno);
  // An unnamed file leaves nothing behind whatever ends the program.
  if (!gNamedTempOnly) fd_ = ::openat(dirFd_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, kNewFileMode);
  if (fd_ < 0 && !createNamedTemp()) {
    fail(errno);
    discard();
    return false;
  }
  if (replacing_) keepOwnerAndMode(old);
  return true;
}

void AtomicFile::keepOwnerAndMode(const struct stat& old) {
  struct stat made {};
  if (::fstat(fd_, &made) != 0) {
    failed_ = true;
    fail(errno);
    return;
  }
  // Root replacing another user's file gives it back to that user; a user
  // who may not keeps at least the group where allowed.
  if ((made.st_uid != old.st_uid || made.st_gid != old.st_gid) && ::fchown(fd_, old.st_uid, old.st_gid) != 0)
    (void)::fchown(fd_, static_cast<uid_t>(-1), old.st_gid);
  // Permission bits only: never setuid, setgid or sticky. fchown may have
  // cleared bits, so the mode comes last.
  if ((made.st_mode & 07777) != (old.st_mode & kPermissionBits) &&
      ::fchmod(fd_, old.st_mode & kPermissionBits) != 0) {
    failed_ = true;
    fail(errno);
  }
}

bool AtomicFile::createNamedTemp() {
  for (int attempt = 0; attempt < kTempNameTries; ++attempt) {
    makeTempName(temp_);
    sigset_t old;
    blockEndingSignals(old);
    fd_ = ::openat(dirFd_, temp_, O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, kNewFileMode);
    if (fd_ >= 0) setPendingRemoval(dirFd_, temp_);
    int error = errno;
    ::sigprocmask(SIG_SETMASK, &old, nullptr);
    if (fd_ >= 0) return true;
    temp_[0] = '\0';
    if (error != EEXIST) {
      errno = error;
      return false;
    }
  }
  errno = EEXIST;
  return false;
}

bool AtomicFile::write(const std::uint8_t* data, std::size_t size) {
  if (fd_ < 0 || failed_) return fail(EBADF);
  if (!writeFully(fd_, data, size)) {
    failed_ = true;
    fail(errno);
  }
  return !failed_;
}

bool AtomicFile::linkUnnamed() {
  char self[32];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd_);
  auto link = [&](const char* name) {
    // The descriptor itself where the process may (it needs no /proc), else
    // its name in /proc.
    if (::linkat(fd_, "", dirFd_, name, AT_EMPTY_PATH) == 0) return 0;
    if (errno == EEXIST) return errno;
    return ::linkat(AT_FDCWD, self, dirFd_, name, AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
  };
  // A new name takes the file at once; an old one is replaced by a rename
  // from a short temporary name.
  if (!replacing_) {
    int error = link(base_.c_str());
    if (error != EEXIST) return error == 0 || fail(error);
  }
  // The ending signals stay blocked from the link to the rename, and a name
  // that a failed rename leaves is removed before they are let through: no
  // handler needs to know of it.
  sigset_t old;
  blockEndingSignals(old);
  int error = EEXIST;
  for (int attempt = 0; attempt < kTempNameTries && error == EEXIST; ++attempt) {
    makeTempName(temp_);
    error = link(temp_);
  }
  if (error == 0 && ::renameat(dirFd_, temp_, dirFd_, base_.c_str()) != 0) {
    error = errno;
    ::unlinkat(dirFd_, temp_, 0);
  }
  temp_[0] = '\0';
  ::sigprocmask(SIG_SETMASK, &old, nullptr);
  return error == 0 || fail(error);
}

// The temporary name and the handler's note of it go together.
bool AtomicFile::renameIntoPlace() {
  sigset_t old;
  blockEndingSignals(old);
  bool renamed = ::renameat(dirFd_, temp_, dirFd_, base_.c_str()) == 0;
  if (!renamed) fail(errno);
  if (renamed) {
    temp_[0] = '\0';
    clearPendingRemoval();
  }
  ::sigprocmask(SIG_SETMASK, &old, nullptr);
  return renamed;
}

bool AtomicFile::commit() {
  if (fd_ < 0) return fail(EBADF);
  bool ok = !failed_;
  // Where the bytes meet the disk only at the close, it tells the failure.
  auto closeTarget = [&] {
    if (::close(fd_) != 0) ok = fail(errno);
    fd_ = -1;
  };
  if (inPlace_) {
    closeTarget();
    discard();
    return ok;
  }
  bool named = temp_[0] != '\0';
  if (named) {
    closeTarget();
    ok = ok && renameIntoPlace();
  } else {
    ok = ok && linkUnnamed();
    closeTarget();
  }
  discard();
  return ok;
}

void AtomicFile::discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (temp_[0] != '\0') ::unlinkat(dirFd_, temp_, 0);
  temp_[0] = '\0';
  clearPendingRemoval();
  if (dirFd_ >= 0) ::close(dirFd_);  // not AT_FDCWD
  dirFd_ = -1;
  inPlace_ = false;
}

void useNamedTempFilesForTesting(bool named) { gNamedTempOnly = named; }

Status writeFileAtomic(std::string_view name, const std::uint8_t* data, std::size_t size) {
  AtomicFile file;
  if (file.create(name) && file.write(data, size) && file.commit()) return succeeded();
  return file.failure();
}

}  // namespace zx
