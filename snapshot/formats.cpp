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
constexpr FormatRow kFormats[] = {
    {SnapshotFormat::Z80, ".Z80", "Z80", readZ80, nullptr, kWholeFileLimit, true},
    {SnapshotFormat::SpectrumSp, ".SP", "SPECTRUM", readSpectrumSp, claimsSpectrumSp, 49191, false},
    {SnapshotFormat::VgaspecSp, ".SP", "VGASPEC", readVgaspecSp, nullptr, 49191, false},
    // Up to the largest kind (Timex hi-res with a ULAplus palette) plus one.
    {SnapshotFormat::Scr, ".SCR", "", readScr, nullptr, 12354, false},
    // Up to the longer 128K size plus one, to tell that size from a longer file.
    {SnapshotFormat::Sna, ".SNA", "JPP", readSna, nullptr, 147488, false},
    {SnapshotFormat::Sem, ".SEM", "SPECEMU", readSem, nullptr, 49198, false},
    {SnapshotFormat::Prg, ".PRG", "SPECEM", readPrg, nullptr, 49408, false},
    {SnapshotFormat::Szx, ".SZX", "SZX", readSzx, nullptr, kWholeFileLimit, true},
};

const FormatRow* claimingRow(const FormatRow& detected, std::span<const std::uint8_t> bytes) {
  for (const FormatRow& row : kFormats)
    if (row.extension == detected.extension && (!row.claims || row.claims(bytes))) return &row;
  return nullptr;
}

}  // namespace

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

SnapshotError readSnapshot(SnapshotFormat detected, std::span<const std::uint8_t> bytes,
                           Snapshot& out) {
  const FormatRow* row = formatRow(detected);
  if (row) row = claimingRow(*row, bytes);
  if (!row) return SnapshotError::UnknownFormat;
  return row->read(bytes, out);
}

Status loadSnapshot(SnapshotFormat detected, std::span<const std::uint8_t> bytes, Snapshot& out) {
  const FormatRow* row = formatRow(detected);
  if (!row) return failed(std::string(snapshotErrorText(SnapshotError::UnknownFormat)));
  // A file cut at the read limit is longer than any the reader takes.
  const bool cut = !row->wholeFile && bytes.size() >= row->readLimit;
  if (cut) bytes = bytes.first(row->readLimit);
  const SnapshotError error = readSnapshot(detected, bytes, out);
  if (error == SnapshotError::None) return succeeded();
  std::string reason(snapshotErrorText(error));
  if (error == SnapshotError::WrongSize || error == SnapshotError::TruncatedHeader)
    reason += ": the file holds " + std::string(cut ? "more than " : "") +
              std::to_string(cut ? bytes.size() - 1 : bytes.size()) + " bytes";
  return failed(std::move(reason));
}

std::string_view snapshotErrorText(SnapshotError error) {
  switch (error) {
    case SnapshotError::None: return "no error";
    case SnapshotError::UnknownFormat: return "unknown format";
    case SnapshotError::ScreenNotAllowed: return "a screen, not a snapshot";
    case SnapshotError::ReadFailed: return "the file cannot be read";
    case SnapshotError::WrongSize: return "wrong size";
    case SnapshotError::BadSignature: return "bad signature";
    case SnapshotError::BadHeader: return "bad header";
    case SnapshotError::TruncatedHeader: return "the header is cut short";
    case SnapshotError::BadExtraHeader: return "bad extra header length";
    case SnapshotError::UnsupportedMachine: return "a machine the snapshot tools do not know";
    case SnapshotError::MissingPage: return "a page is missing";
    case SnapshotError::PageWrongLength: return "a page unpacks to the wrong length";
    case SnapshotError::BadPackedData: return "the packed memory unpacks to the wrong length";
    case SnapshotError::StackOutsideRam: return "the stack lies outside the RAM";
    case SnapshotError::TruncatedBlock: return "a block runs past the end of the file";
    case SnapshotError::MissingRegisters: return "the registers are missing";
    case SnapshotError::BlockTooShort: return "a block is too short for its fields";
    case SnapshotError::BadZlibStream: return "a packed page is no sound zlib stream";
    case SnapshotError::RepeatedBank: return "a RAM bank is stored twice";
    case SnapshotError::BankNotOnMachine: return "a RAM bank the machine does not have";
    case SnapshotError::BadChecksum: return "the header's checksum does not match";
  }
  return "unknown error";
}

}  // namespace zx
