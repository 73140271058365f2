// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/zip_files.h"

#include <zip.h>

#include <cstdio>
#include <ctime>

namespace zx::test {

namespace {

constexpr std::time_t kFixedTime = 946684800;  // 2000-01-01 00:00 UTC
// Fast enough for the large test members; the ratio on zeros barely differs.
constexpr zip_uint32_t kDeflateLevel = 1;

constexpr std::size_t kLocalUnpackedSize = 22;    // local header: the unpacked size
constexpr std::size_t kCentralUnpackedSize = 24;  // directory entry: the unpacked size
constexpr std::size_t kEndRecordSize = 22;        // the end record, without a comment
constexpr std::size_t kEndDirectoryOffset = 16;   // end record: where the directory begins

std::uint32_t longAt(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

void putLong(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The bytes of a source libzip has written and closed.
std::vector<std::uint8_t> sourceBytes(zip_source_t* source) {
  std::vector<std::uint8_t> bytes;
  if (zip_source_open(source) != 0) return bytes;
  std::uint8_t chunk[65536];
  for (zip_int64_t n; (n = zip_source_read(source, chunk, sizeof chunk)) > 0;)
    bytes.insert(bytes.end(), chunk, chunk + n);
  zip_source_close(source);
  return bytes;
}

bool addEntry(zip_t* archive, const ZipEntry& entry) {
  zip_int64_t index;
  if (!entry.name.empty() && entry.name.back() == '/') {
    index = zip_dir_add(archive, entry.name.c_str(), ZIP_FL_ENC_GUESS);
  } else {
    zip_source_t* data = zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0);
    if (data == nullptr) return false;
    index = zip_file_add(archive, entry.name.c_str(), data, ZIP_FL_ENC_GUESS);
    if (index < 0) {
      zip_source_free(data);
      return false;
    }
    const zip_int32_t method = entry.deflated ? ZIP_CM_DEFLATE : ZIP_CM_STORE;
    if (zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), method, kDeflateLevel) != 0) return false;
  }
  return index >= 0 && zip_file_set_mtime(archive, static_cast<zip_uint64_t>(index), kFixedTime, 0) == 0;
}

}  // namespace

std::vector<std::uint8_t> buildZip(std::span<const ZipEntry> entries) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_error_fini(&error);
  if (source == nullptr) return {};
  zip_source_keep(source);  // the archive's close would free it
  zip_t* archive = zip_open_from_source(source, ZIP_TRUNCATE, nullptr);
  std::vector<std::uint8_t> bytes;
  if (archive == nullptr) zip_source_free(source);  // the reference the archive would have taken
  if (archive != nullptr) {
    bool ok = true;
    for (const ZipEntry& entry : entries) ok = ok && addEntry(archive, entry);
    if (ok && zip_close(archive) == 0)
      bytes = sourceBytes(source);
    else
      zip_discard(archive);
  }
  zip_source_free(source);
  return bytes;
}

void forgeFirstSize(std::vector<std::uint8_t>& zip, std::uint32_t size, bool inDirectory) {
  putLong(zip, kLocalUnpackedSize, size);
  if (inDirectory) putLong(zip, longAt(zip, zip.size() - kEndRecordSize + kEndDirectoryOffset) + kCentralUnpackedSize, size);
}

}  // namespace zx::test
