// SPDX-License-Identifier: GPL-3.0-or-later
#include "frame/snapshot_input.h"

#include <cerrno>

#include <algorithm>
#include <array>
#include <vector>

#include "archive/archive.h"
#include "common/filename.h"
#include "common/files.h"
#include "frame/input_file.h"

namespace zx {

namespace {

// The names --format takes, from the format table: "z80, sna, sp, ...".
std::string formatNames() {
  std::string names;
  std::string_view previous;
  for (const FormatRow& row : formatRows()) {
    if (row.extension == previous) continue;  // the rows of one extension are neighbours
    previous = row.extension;
    if (!names.empty()) names += ", ";
    for (char c : row.extension.substr(1)) names += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return names;
}

std::optional<SnapshotFormat> formatOfName(std::string_view name) {
  Text cleaned(name);
  FileNameParts parts;
  return detectFormat(cleaned, parts);
}

bool beginsAsZip(const std::string& path) {
  std::array<std::uint8_t, 4> head{};
  const FileRead start = readFilePrefix(path, head.data(), head.size());
  return start.status && archive::isZip(std::span(head.data(), start.count));
}

// The member named, else the first of the snapshot formats (and .SCR with
// allowScr) in the archive's order.
Status loadArchiveMember(const std::string& archivePath, std::string_view member, bool allowScr,
                         Snapshot& out, SnapshotInput& input, std::string_view formatName) {
  std::vector<std::string_view> extensions;
  for (const FormatRow& row : formatRows()) {
    const bool screen = row.format == SnapshotFormat::Scr;
    if ((!screen || allowScr) && std::find(extensions.begin(), extensions.end(), row.extension) == extensions.end())
      extensions.push_back(row.extension);
  }
  archive::Archive zip;
  Status status = zip.openFile(archivePath);
  const archive::Member* chosen = nullptr;
  if (status) status = archive::chooseMember(zip, member, extensions, chosen);
  if (!status) return status;
  return loadSnapshotMember(zip, *chosen, archivePath, allowScr, out, input, formatName);
}

}  // namespace

Status loadSnapshotMember(const archive::Archive& zip, const archive::Member& member, const std::string& archivePath,
                          bool allowScr, Snapshot& out, SnapshotInput& input, std::string_view formatName) {
  input.archive = archivePath;
  const std::string_view archiveName = lastPathComponent(archivePath);
  const std::string_view memberName = lastPathComponent(member.name);
  // Beside the archive: its folder, then the member's own name.
  input.path = std::string(archivePath.substr(0, archivePath.size() - archiveName.size())) + std::string(memberName);
  input.format = formatName.empty() ? formatOfName(memberName) : formatNamed(formatName);
  if (!input.format) return failed("no format has the extension of " + member.name);
  const FormatRow& row = *formatRow(*input.format);
  if (row.format == SnapshotFormat::Scr && !allowScr)
    return failed("a screen, not a snapshot");
  static FileBytes bytes;
  if (const Status read = zip.read(member, row.readLimit, bytes); !read) return failed(member.name + ": " + read.reason);
  return loadSnapshot(*input.format, bytes, out);
}

std::optional<SnapshotFormat> formatNamed(std::string_view name) {
  if (name.empty() || name.find_first_of("./") != std::string_view::npos) return std::nullopt;
  // The table knows formats by extension: a name made of the value finds its row.
  Text probe = "-." + Text(name);
  FileNameParts parts;
  return detectFormat(probe, parts);
}

Status checkFormatName(std::string_view name) {
  if (formatNamed(name)) return succeeded();
  return failed("--" + std::string(kFormatOption) + " " + std::string(name) + ": the formats are " +
                formatNames());
}

Status loadSnapshotInput(std::string_view typed, bool allowScr, Snapshot& out, SnapshotInput& input,
                         std::string_view formatName) {
  const bool fromStandardInput = typed == kStandardStreamName;
  const archive::ArchiveName named = archive::splitArchiveName(
      typed, foundAsInput);
  if (!named.member.empty())
    return loadArchiveMember(findInput(named.archive).path, named.member, allowScr, out, input, formatName);
  // The signature is looked at only where the extension names no format.
  if (!fromStandardInput &&
      (archive::hasZipExtension(typed) || (!formatOfName(typed) && beginsAsZip(findInput(typed).path)))) {
    const InputFile file = findInput(typed);
    if (!fileExists(file.path)) return systemFailure(ENOENT);
    return loadArchiveMember(file.path, {}, allowScr, out, input, formatName);
  }
  if (!formatName.empty()) {
    input.format = formatNamed(formatName);
  } else {
    Text cleaned(typed);
    FileNameParts parts;
    input.format = detectFormat(cleaned, parts);
  }
  const InputFile file = findInput(typed);
  input.path = file.path;
  if (!input.format) {
    if (fromStandardInput)
      return failed("standard input needs --" + std::string(kFormatOption) + "=NAME (" + formatNames() +
                    ")");
    if (!fileExists(file.path)) return systemFailure(ENOENT);
    return failed("no format has this extension");
  }
  const FormatRow& row = *formatRow(*input.format);
  if (row.format == SnapshotFormat::Scr && !allowScr)
    return failed("a screen, not a snapshot");
  // One buffer for every load of the run, filled only by the reads.
  static FileBytes bytes;
  if (row.wholeFile) {
    Status read = readInput(file, bytes, row.readLimit, "longer than any " + Text(row.extension) + " file");
    if (!read) return read;
  } else {
    FileRead read = readInputStart(file, bytes, row.readLimit);
    if (!read.status) return read.status;
  }
  return loadSnapshot(*input.format, bytes, out);
}

}  // namespace zx
