// SPDX-License-Identifier: GPL-3.0-or-later
// The .zip reader: libzip over bytes in memory or a file, with the caller's
// bound on what a member may unpack to. libzip is opened at the first
// archive: it brings libcrypto, whose loading alone would cost a tool's run
// on a plain file several times its work.
#include <dlfcn.h>
#include <zip.h>

#include <algorithm>
#include <array>

#include "archive/archive.h"
#include "platform/library_symbols.h"

namespace zx::archive {

namespace {

#define ZX_ZIP_FUNCTIONS(F) \
  F(zip_discard)            \
  F(zip_error_code_system)  \
  F(zip_error_code_zip)     \
  F(zip_error_fini)         \
  F(zip_error_init)         \
  F(zip_error_strerror)     \
  F(zip_fclose)             \
  F(zip_file_get_error)     \
  F(zip_fopen_index)        \
  F(zip_fread)              \
  F(zip_get_error)          \
  F(zip_get_num_entries)    \
  F(zip_open_from_source)   \
  F(zip_source_buffer_create) \
  F(zip_source_file_create) \
  F(zip_source_free)        \
  F(zip_stat_index)         \
  F(zip_stat_init)

struct ZipLibrary {
#define ZX_ZIP_POINTER(name) decltype(&::name) name = nullptr;
  ZX_ZIP_FUNCTIONS(ZX_ZIP_POINTER)
#undef ZX_ZIP_POINTER
  bool tried = false;
  bool loaded = false;
};
ZipLibrary lib;

bool loadZip() {
  if (lib.tried) return lib.loaded;
  lib.tried = true;
  void* library = dlopen(ZX_LIBZIP_SONAME, RTLD_LAZY | RTLD_LOCAL);
  if (library == nullptr) return false;
  bool all = true;
#define ZX_ZIP_TAKE(name) all = takeSymbol(library, #name, lib.name) && all;
  ZX_ZIP_FUNCTIONS(ZX_ZIP_TAKE)
#undef ZX_ZIP_TAKE
  lib.loaded = all;
  return all;
}

// A first entry's local header, and the end record an empty archive is made of.
constexpr std::array<std::uint8_t, 4> kLocalHeaderSignature = {'P', 'K', 0x03, 0x04};
constexpr std::array<std::uint8_t, 4> kEndRecordSignature = {'P', 'K', 0x05, 0x06};
// The directory entries libzip checks against the local headers on open, so
// that a size forged in one of them is refused before anything unpacks.
constexpr int kOpenFlags = ZIP_RDONLY | ZIP_CHECKCONS;
constexpr zip_int64_t kToTheEnd = -1;  // a file source's length: all of it
constexpr const char* kNotAZip = "not a zip archive";
constexpr const char* kNoLibrary = "libzip (" ZX_LIBZIP_SONAME ") cannot be loaded";
constexpr std::size_t kReadChunk = std::size_t{1} << 20;

bool beginsWith(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> signature) {
  return bytes.size() >= signature.size() && std::equal(signature.begin(), signature.end(), bytes.begin());
}

// libzip's error codes in the tool's words; codes no row names fall to the
// row with code 0, whose words libzip's own text completes.
struct ErrorRow {
  int code;
  const char* reason;
};

constexpr ErrorRow kOpenErrors[] = {
    {ZIP_ER_NOZIP, kNotAZip},
    {ZIP_ER_EOF, "the archive is cut short: its directory points past its end"},
    {ZIP_ER_SEEK, "the archive is cut short: its directory points past its end"},
    {ZIP_ER_INCONS, "the archive is broken: its directory and its entries disagree"},
    {ZIP_ER_MULTIDISK, "the archive is one part of several, which is not read"},
    {ZIP_ER_MEMORY, "not enough memory for the archive's directory"},
    {ZIP_ER_NOENT, "the archive cannot be read"},
    {ZIP_ER_OPEN, "the archive cannot be read"},
    {ZIP_ER_READ, "the archive cannot be read"},
    {0, "the archive is broken: "},
};

constexpr ErrorRow kReadErrors[] = {
    {ZIP_ER_CRC, "the member's checksum does not match its bytes"},
    {ZIP_ER_ZLIB, "the member's packed data is broken"},
    {ZIP_ER_COMPRESSED_DATA, "the member's packed data is broken"},
    {ZIP_ER_NOPASSWD, "the member is encrypted"},
    {ZIP_ER_WRONGPASSWD, "the member is encrypted"},
    {ZIP_ER_ENCRNOTSUPP, "the member is encrypted"},
    {ZIP_ER_COMPNOTSUPP, "the member is packed by a method that cannot be unpacked here"},
    {ZIP_ER_MEMORY, "not enough memory to unpack the member"},
    {ZIP_ER_EOF, "the member's data runs past the archive's end"},
    {ZIP_ER_SEEK, "the member's data runs past the archive's end"},
    {ZIP_ER_READ, "the archive cannot be read"},
    {0, "the member cannot be unpacked: "},
};

Status failureFrom(std::span<const ErrorRow> rows, zip_error_t* error) {
  const int code = lib.zip_error_code_zip(error);
  const ErrorRow* row = &rows.back();
  for (const ErrorRow& r : rows)
    if (r.code == code) row = &r;
  std::string reason = row->reason;
  if (row->code == 0) reason += lib.zip_error_strerror(error);
  return failed(std::move(reason));
}

// beginsAsZip tells a cut archive, whose directory libzip does not find,
// from bytes that are no zip at all.
Status openFailure(zip_error_t* error, bool beginsAsZip) {
  if (beginsAsZip && lib.zip_error_code_zip(error) == ZIP_ER_NOZIP)
    return failed("the archive is cut short: its directory is missing");
  return failureFrom(kOpenErrors, error);
}

Status readFailure(zip_error_t* error) { return failureFrom(kReadErrors, error); }

struct FileClose {
  void operator()(zip_file_t* file) const { lib.zip_fclose(file); }
};

// The archive libzip opens from source (nullptr when making the source
// failed), or nullptr and status saying why; error is spent either way.
::zip* openSource(zip_source_t* source, zip_error_t& error, bool beginsAsZip, Status& status) {
  ::zip* handle = source != nullptr ? lib.zip_open_from_source(source, kOpenFlags, &error) : nullptr;
  if (handle == nullptr) {
    if (source != nullptr) lib.zip_source_free(source);
    status = openFailure(&error, beginsAsZip);
  }
  lib.zip_error_fini(&error);
  return handle;
}

// Reads until want bytes came or the member ended; -1 on an error.
zip_int64_t readUpTo(zip_file_t* file, std::uint8_t* to, std::uint64_t want) {
  std::uint64_t got = 0;
  while (got < want) {
    const std::uint64_t step = std::min<std::uint64_t>(want - got, kReadChunk);
    const zip_int64_t n = lib.zip_fread(file, to + got, step);
    if (n < 0) return -1;
    if (n == 0) break;
    got += static_cast<std::uint64_t>(n);
  }
  return static_cast<zip_int64_t>(got);
}

}  // namespace

void Archive::Close::operator()(::zip* handle) const { lib.zip_discard(handle); }

Archive::Archive() = default;
Archive::~Archive() = default;
Archive::Archive(Archive&&) noexcept = default;
Archive& Archive::operator=(Archive&&) noexcept = default;

Status Archive::takeHandle(::zip* handle) {
  handle_.reset(handle);
  members_.clear();
  const zip_int64_t count = lib.zip_get_num_entries(handle, 0);
  members_.reserve(static_cast<std::size_t>(std::max<zip_int64_t>(count, 0)));
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t stat;
    lib.zip_stat_init(&stat);
    if (lib.zip_stat_index(handle, static_cast<zip_uint64_t>(i), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME)) {
      handle_.reset();
      members_.clear();
      return failed("the archive is broken: entry " + std::to_string(i) + " cannot be read");
    }
    Member member;
    member.name = stat.name;
    member.size = stat.valid & ZIP_STAT_SIZE ? stat.size : 0;
    member.packedSize = stat.valid & ZIP_STAT_COMP_SIZE ? stat.comp_size : 0;
    member.index = static_cast<std::uint64_t>(i);
    member.folder = !member.name.empty() && member.name.back() == '/';
    member.stored = (stat.valid & ZIP_STAT_COMP_METHOD) && stat.comp_method == ZIP_CM_STORE;
    members_.push_back(std::move(member));
  }
  return {};
}

Status Archive::openBytes(std::span<const std::uint8_t> bytes) {
  handle_.reset();
  members_.clear();
  // libzip takes no bytes at all for an empty archive.
  if (bytes.empty()) return failed(kNotAZip);
  if (!loadZip()) return failed(kNoLibrary);
  zip_error_t error;
  lib.zip_error_init(&error);
  Status status;
  ::zip* handle = openSource(lib.zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error), error,
                             isZip(bytes), status);
  return handle != nullptr ? takeHandle(handle) : status;
}

Status Archive::openFile(const std::string& path) {
  handle_.reset();
  members_.clear();
  // Read first through the tools' file layer: it keeps the system's reason,
  // and the first bytes tell a cut archive from other files.
  std::array<std::uint8_t, kLocalHeaderSignature.size()> head{};
  const std::string found = resolveExistingPath(path);
  const FileRead start = readFilePrefix(found, head.data(), head.size());
  if (!start.status) return start.status;
  if (start.count == 0) return failed(kNotAZip);
  if (!loadZip()) return failed(kNoLibrary);
  zip_error_t error;
  lib.zip_error_init(&error);
  Status status;
  ::zip* handle = openSource(lib.zip_source_file_create(found.c_str(), 0, kToTheEnd, &error), error,
                             isZip(std::span(head.data(), start.count)), status);
  return handle != nullptr ? takeHandle(handle) : status;
}

Status Archive::read(const Member& member, std::size_t limit, FileBytes& out) const {
  out.clear();
  if (!handle_) return failed("no archive is open");
  if (member.folder) return failed("a folder, not a file");
  if (member.size > limit)
    return failed("the member holds " + std::to_string(member.size) +
                                               " bytes, more than the " + std::to_string(limit) + " read here");
  zip_file_t* opened = lib.zip_fopen_index(handle_.get(), member.index, 0);
  if (opened == nullptr) return readFailure(lib.zip_get_error(handle_.get()));
  std::unique_ptr<zip_file_t, FileClose> file(opened);
  out.resize(static_cast<std::size_t>(member.size));
  const zip_int64_t got = readUpTo(file.get(), out.data(), member.size);
  // One byte more tells a member that would grow past what it claims.
  std::uint8_t probe = 0;
  const zip_int64_t past = got < 0 ? -1 : readUpTo(file.get(), &probe, 1);
  Status status;
  if (got < 0 || past < 0)
    status = readFailure(lib.zip_file_get_error(file.get()));
  else if (static_cast<std::uint64_t>(got) < member.size)
    status = failed("the member unpacks to " + std::to_string(got) + " bytes, fewer than the " +
                    std::to_string(member.size) + " its entry states");
  else if (past > 0)
    status = failed("the member unpacks to more than the " + std::to_string(member.size) + " bytes its entry states");
  if (!status) {
    out.clear();
    out.shrink_to_fit();
  }
  return status;
}

bool isZip(std::span<const std::uint8_t> bytes) {
  return beginsWith(bytes, kLocalHeaderSignature) || beginsWith(bytes, kEndRecordSignature);
}

}  // namespace zx::archive
