// SPDX-License-Identifier: GPL-3.0-or-later
#include "caslst/disk_listing.h"

#include <string>

#include "caslst/bas_export.h"
#include "caslst/header_info.h"
#include "common/filename.h"
#include "tape/reader.h"

namespace zx::caslst {

namespace {

constexpr std::string_view kTapeExtensionNames[] = {"TAP", "TZX"};
constexpr std::string_view kCutShort = "Unexpected end of disk image!";
constexpr std::string_view kNotThisFormat = "Wrong format of disk image!";
// A file a tape header cannot name: TR-DOS '#' and other letters, a +3 file
// without its PLUS3DOS header.
constexpr std::string_view kOtherKind = "OTHER \"";

Text bytesText(std::string_view text, const ListerOptions& options) {
  return shownHeaderName(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), options);
}

Text diskLine(const disk::Disk& disk, const ListerOptions& options) {
  Text line = "DISK  " + Text(disk::diskFormatName(disk.format));
  if (disk.label) line += "  \"" + bytesText(*disk.label, options) + "\"";
  line += "  Files=" + countToText(disk.fileCount, 6);
  if (disk.format == disk::DiskFormat::trd) line += "  Deleted=" + countToText(disk.deletedCount, 6);
  if (disk.freeBytes) line += "  Free=" + countToText(*disk.freeBytes, 7);
  return line;
}

// The tape header's columns; the name as the disk stores it, a full stop,
// then the TR-DOS type letter or the +3 extension.
Text entryLine(const disk::DiskEntry& entry, const ListerOptions& options) {
  const Text name = bytesText(entry.name + "." + entry.extension, options);
  if (entry.kind == disk::EntryKind::other) return Text(kOtherKind) + name + "\"  Len=" + countToText(entry.length, 6) + "  ";
  return headerInfoLine(static_cast<std::uint8_t>(entry.kind), name, static_cast<std::uint16_t>(entry.length),
                        entry.param1, entry.param2);
}

// Lists one entry; false when the output refused it.
bool listEntry(ListingState& state, const disk::DiskEntry& entry) {
  const bool program = entry.kind == disk::EntryKind::program;
  const bool opened = state.options.holdHeaders ? state.writeLine()
                                                : openInfoLine(state, entryLine(entry, state.options), program, entry.param2);
  if (!opened || !writeDataLine(state, entry.data().size())) return false;
  if (!entry.reason.empty()) {
    // What the entry holds is still listed, after the reason it is short.
    if (!state.writeMessageLine(entry.reason)) return state.fail(kCannotWrite);
    state.blockRefused = true;
  }
  listDataBody(state, entry.data());
  return true;
}

// The disk's catalogue; false, with the message set, when it has none to list.
bool readCatalogue(ListingState& state, std::span<const std::uint8_t> image, disk::DiskFormat format,
                   disk::DiskResult& read) {
  read = disk::readDisk(format, image);
  if (read.error != disk::DiskError::tooShort && read.error != disk::DiskError::notThisFormat) return true;
  state.fail(read.error == disk::DiskError::tooShort ? kCutShort : kNotThisFormat);
  state.cause = failed(read.message);
  return false;
}

// A disk cut short leaves its message once its files are out.
void endCatalogue(ListingState& state, const disk::DiskResult& read) {
  if (read.ok()) return;
  state.fail(kCutShort);
  state.cause = failed(read.message);
}

}  // namespace

std::optional<disk::DiskFormat> diskFormatOf(std::string_view name, std::span<const std::uint8_t> bytes) {
  const std::size_t dot = extensionStart(name);
  const Text extension = dot == std::string_view::npos ? Text() : upperCaseCopy(name.substr(dot + 1));
  // A tape's bytes may hold a weak disk signature (a TRD's two bytes, a
  // Hobeta sum) by chance: a tape's extension keeps it a tape.
  for (std::string_view tape : kTapeExtensionNames)
    if (extension == tape) return std::nullopt;
  // So does the .TZX signature, whatever the name.
  if (tape::openTape(bytes).tzx) return std::nullopt;
  if (const auto format = disk::detectDiskFormat(bytes)) return format;
  return disk::diskFormatForExtension(extension);
}

void listDisk(ListingState& state, std::span<const std::uint8_t> image, disk::DiskFormat format) {
  disk::DiskResult read;
  if (!readCatalogue(state, image, format, read)) return;
  const disk::Disk& disk = read.disk;
  if (!endOpenLines(state)) return;
  // H holds the disk line back as it holds back a header's line: an empty line.
  if (!state.writeLine(state.options.holdHeaders ? Text() : diskLine(disk, state.options))) return;
  if (!disk.note.empty() && !state.writeLine("NOTE: " + disk.note)) return;
  for (const disk::DiskEntry& entry : disk.entries)
    if (!listEntry(state, entry)) return;
  endCatalogue(state, read);
}

void writeDiskBasicTexts(ListingState& state, std::string_view name, std::span<const std::uint8_t> image,
                         disk::DiskFormat format) {
  disk::DiskResult read;
  if (!readCatalogue(state, image, format, read)) return;
  for (std::size_t i = 0; i < read.disk.entries.size(); ++i) {
    const disk::DiskEntry& entry = read.disk.entries[i];
    if (entry.kind != disk::EntryKind::program) continue;
    const std::string where = "disk file " + std::to_string(i + 1) + " of " + std::string(name);
    if (!entry.reason.empty()) {
      if (!state.writeText("# " + where + " refused: " + entry.reason + "\n")) return;
      state.blockRefused = true;
      continue;
    }
    spectrum::ProgramOrigin origin;
    origin.name = entry.name;
    if (entry.param1 < disk::kNoAutostart) origin.autostart = entry.param1;
    origin.source = where;
    const std::span<const std::uint8_t> data = entry.data();
    if (!writeBasicText(state, origin, data.first(std::min<std::size_t>(entry.param2, data.size())), entry.param2))
      return;
  }
  endCatalogue(state, read);
}

}  // namespace zx::caslst
