#include "frame/snapshot_input.h"

#include "frame/input_file.h"

namespace zx {

Status loadSnapshotInput(std::string_view typed, bool allowScr, Snapshot& out, SnapshotInput& input) {
  Text cleaned(typed);
  FileNameParts parts;
  input.format = detectFormat(cleaned, parts);
  if (!input.format) return failed("no format has this extension");
  const FormatRow& row = *formatRow(*input.format);
  if (row.format == SnapshotFormat::Scr && !allowScr)
    return failed(std::string(snapshotErrorText(SnapshotError::ScreenNotAllowed)));
  const InputFile file = findInput(typed);
  input.path = file.path;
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
