#include "frame/snapshot_input.h"

#include <cerrno>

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

}  // namespace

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
