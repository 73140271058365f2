// SPDX-License-Identifier: GPL-3.0-or-later
// The snapshot that a name as typed gives, for BASVIEW, PICVIEW and REPACKER.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "archive/archive.h"
#include "common/status.h"
#include "snapshot/snapshot.h"

namespace zx {

// The long option that names the input's format, as an extension without its
// dot (--format=z80): needed for "-", and it overrides a name's extension.
inline constexpr std::string_view kFormatOption = "format";

struct SnapshotInput {
  std::optional<SnapshotFormat> format;  // what the extension names; none: no format
  // The file found; for a member of an archive the member's last component
  // beside the archive, the name its targets are made from.
  std::string path;
  std::string archive;                   // the archive file read from; empty for none
};

// The format a --format value names, case-blind; none for a name no row has.
std::optional<SnapshotFormat> formatNamed(std::string_view name);
// The reason for a --format value that names no format ("--format xyz: the
// formats are ..."); ok for a known one.
Status checkFormatName(std::string_view name);

// The format from formatName where given (non-empty), else from the cleaned
// name's extension (detectFormat, the table in snapshot/formats.cpp); the file
// as findInput finds it, read once up to the format's bound, and its bytes
// loaded. A .SCR is read only when allowScr is set. A .zip (by its extension,
// or by its signature when the extension names no format), or a name
// ARCHIVE.ZIP:MEMBER, gives the member named, else the first of the formats;
// a member above the format's bound is refused unpacked. A missing file is
// reported as missing before an extension that names no format.
Status loadSnapshotInput(std::string_view typed, bool allowScr, Snapshot& out, SnapshotInput& input,
                         std::string_view formatName = {});

// One member of an archive already open, as loadSnapshotInput loads it;
// archivePath: the archive's file, for the input's names.
Status loadSnapshotMember(const archive::Archive& zip, const archive::Member& member, const std::string& archivePath,
                          bool allowScr, Snapshot& out, SnapshotInput& input, std::string_view formatName = {});

}  // namespace zx
