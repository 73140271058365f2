// SPDX-License-Identifier: GPL-3.0-or-later
#include "picview/picture_input.h"

#include <algorithm>
#include <optional>

#include "archive/archive.h"
#include "common/files.h"
#include "disk/disk.h"
#include "frame/input_file.h"
#include "frame/snapshot_input.h"
#include "picview/find_screen.h"
#include "tape/tzx.h"

namespace zx::picview {

namespace {

// Read whole, as CASLST reads a tape.
constexpr std::size_t kContainerFileLimit = std::size_t{64} << 20;
constexpr std::string_view kContainerTooLarge = "larger than any tape or disk image (64 MB)";

enum class Container { tape, disk };

bool tapeExtension(std::string_view extension) { return extension == "TAP" || extension == "TZX"; }
bool tapeSignature(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= tape::kTzxSignature.size() &&
         std::equal(tape::kTzxSignature.begin(), tape::kTzxSignature.end(), bytes.begin());
}
bool diskExtension(std::string_view extension) { return disk::diskFormatForExtension(extension).has_value(); }
bool diskSignature(std::span<const std::uint8_t> bytes) { return disk::detectDiskFormat(bytes).has_value(); }

struct ContainerRow {
  Container kind;
  bool (*byExtension)(std::string_view extension);  // without its full stop, upper case
  bool (*bySignature)(std::span<const std::uint8_t> bytes);
  std::string_view none;  // the reason when it holds no screen
};

// Extensions first; a name no format claims is tried by its bytes in this order.
constexpr ContainerRow kContainers[] = {
    {Container::tape, tapeExtension, tapeSignature, "no screen on this tape"},
    {Container::disk, diskExtension, diskSignature, "no screen on this disk"},
};

const ContainerRow* rowByExtension(std::string_view extension) {
  for (const ContainerRow& row : kContainers)
    if (row.byExtension(extension)) return &row;
  return nullptr;
}

const ContainerRow* rowBySignature(std::span<const std::uint8_t> bytes) {
  for (const ContainerRow& row : kContainers)
    if (row.bySignature(bytes)) return &row;
  return nullptr;
}

Status screenOfDisk(std::string_view extension, std::span<const std::uint8_t> bytes, std::string_view none,
                    Snapshot& out) {
  std::optional<disk::DiskFormat> format = disk::detectDiskFormat(bytes);
  if (!format) format = disk::diskFormatForExtension(extension);
  if (!format) return failed(std::string(none));
  const disk::DiskResult read = disk::readDisk(*format, bytes);
  if (!read.ok()) return failed(read.message);
  const std::optional<ScreenBytes> screen = findDiskScreen(read.disk);
  if (!screen) return failed(std::string(none));
  readScr(*screen, out);
  return succeeded();
}

Status screenOf(const ContainerRow& row, std::string_view extension, std::span<const std::uint8_t> bytes,
                Snapshot& out) {
  if (row.kind == Container::disk) return screenOfDisk(extension, bytes, row.none, out);
  const std::optional<ScreenBytes> screen = findTapeScreen(bytes);
  if (!screen) return failed(std::string(row.none));
  readScr(*screen, out);
  return succeeded();
}

}  // namespace

Status loadPictureInput(std::string_view typed, std::string_view formatName, Snapshot& out, SnapshotInput& input) {
  if (!formatName.empty() || typed == kStandardStreamName) return loadSnapshotInput(typed, true, out, input, formatName);
  Text cleaned(typed);
  FileNameParts parts;
  // A snapshot's extension, or an archive's (the snapshot input opens it), is
  // never probed for a tape or a disk: that would read the file twice.
  const bool snapshotExtension = detectFormat(cleaned, parts).has_value() || archive::hasZipExtension(typed);
  const std::string extension = parts.ext.empty() ? std::string() : std::string(parts.ext.substr(1));
  const ContainerRow* row = snapshotExtension ? nullptr : rowByExtension(extension);
  const InputFile file = findInput(typed);
  if (!snapshotExtension && (row != nullptr || fileExists(file.path))) {
    // One buffer for every read of the run.
    static FileBytes bytes;
    if (row == nullptr) {
      if (const Status read = readInput(file, bytes, kContainerFileLimit, kContainerTooLarge); read)
        row = rowBySignature(bytes);
    } else if (const Status read = readInput(file, bytes, kContainerFileLimit, kContainerTooLarge); !read) {
      input.path = file.path;
      return read;
    }
    if (row != nullptr) {
      input.path = file.path;
      return screenOf(*row, extension, bytes, out);
    }
  }
  return loadSnapshotInput(typed, true, out, input);
}

}  // namespace zx::picview
