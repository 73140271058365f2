// SPDX-License-Identifier: GPL-3.0-or-later
// The format table, detection by extension, and the path from a file's bytes
// to a snapshot.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "snapshot/reader_support.h"

namespace zx {

namespace {

constexpr std::size_t kWholeFileLimit = 64u << 20;  // no real snapshot comes near this

// readLimit: each reader's size plus one, where the reader must tell an exact
// size from a longer file.
// In the order the usage texts and man pages list the formats, the screen last.
constexpr FormatRow kFormats[] = {
    {SnapshotFormat::Z80, ".Z80", "Z80", readZ80, nullptr, kWholeFileLimit, true},
    // Up to the longer 128K size plus one, to tell that size from a longer file.
    {SnapshotFormat::Sna, ".SNA", "JPP", readSna, nullptr, 147488, false},
    {SnapshotFormat::SpectrumSp, ".SP", "SPECTRUM", readSpectrumSp, claimsSpectrumSp, 49191, false},
    {SnapshotFormat::VgaspecSp, ".SP", "VGASPEC", readVgaspecSp, nullptr, 49191, false},
    {SnapshotFormat::Sem, ".SEM", "SPECEMU", readSem, nullptr, 49198, false},
    {SnapshotFormat::Prg, ".PRG", "SPECEM", readPrg, nullptr, 49408, false},
    {SnapshotFormat::Szx, ".SZX", "SZX", readSzx, nullptr, kWholeFileLimit, true},
    // Up to the largest kind (Timex hi-res with a ULAplus palette) plus one.
    {SnapshotFormat::Scr, ".SCR", "", readScr, nullptr, 12354, false},
};

const FormatRow* claimingRow(const FormatRow& detected, std::span<const std::uint8_t> bytes) {
  for (const FormatRow& row : kFormats)
    if (row.extension == detected.extension && (!row.claims || row.claims(bytes))) return &row;
  return nullptr;
}

}  // namespace

std::span<const FormatRow> formatRows() { return kFormats; }

const FormatRow* formatRow(SnapshotFormat format) {
  auto row = std::find_if(std::begin(kFormats), std::end(kFormats),
                          [&](const FormatRow& r) { return r.format == format; });
  return row == std::end(kFormats) ? nullptr : row;
}

std::optional<SnapshotFormat> detectFormat(Text& name, FileNameParts& parts) {
  removeSpaces(name);
  upperCase(name);
  parts = splitFileName(name);
  auto row = std::find_if(std::begin(kFormats), std::end(kFormats),
                          [&](const FormatRow& r) { return r.extension == parts.ext; });
  if (row == std::end(kFormats)) return std::nullopt;
  return row->format;
}

Status readSnapshot(SnapshotFormat detected, std::span<const std::uint8_t> bytes, Snapshot& out) {
  const FormatRow* row = formatRow(detected);
  if (row) row = claimingRow(*row, bytes);
  if (!row) return failed("unknown format");
  return row->read(bytes, out);
}

Status loadSnapshot(SnapshotFormat detected, std::span<const std::uint8_t> bytes, Snapshot& out) {
  const FormatRow* row = formatRow(detected);
  if (!row) return failed("unknown format");
  // A file cut at the read limit is longer than any the reader takes.
  if (!row->wholeFile && bytes.size() >= row->readLimit) bytes = bytes.first(row->readLimit);
  return readSnapshot(detected, bytes, out);
}

Status sizeRefused(std::string_view cause, SnapshotFormat format, std::size_t size) {
  const FormatRow* row = formatRow(format);
  // Bytes up to the read limit are all a fixed-size format's reader is given.
  const bool cut = row && !row->wholeFile && size >= row->readLimit;
  return failed(std::string(cause) + ": the file holds " + (cut ? "more than " : "") +
                std::to_string(cut ? row->readLimit - 1 : size) + " bytes");
}

}  // namespace zx
