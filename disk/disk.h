// SPDX-License-Identifier: GPL-3.0-or-later
// Disk images: TR-DOS (.TRD, .SCL, Hobeta single files) and +3 (.DSK). Each
// reader turns the bytes the caller read into a typed catalogue; what the
// files mean is left to the caller. Nothing here reads a file or writes text
// beyond the reasons it gives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zx::disk {

enum class DiskFormat : std::uint8_t { trd, scl, hobeta, plus3Dsk };

// The kinds a tape header names (its type byte 0 to 3), and the rest.
enum class EntryKind : std::uint8_t {
  program = 0,
  numberArray = 1,
  characterArray = 2,
  bytes = 3,
  other = 4,  // TR-DOS '#' and unknown letters, +3 files without a PLUS3DOS header
};

// The tape header's word for "no autostart line".
constexpr std::uint16_t kNoAutostart = 32768;
// What a CODE header's second parameter holds when nothing else is known.
constexpr std::uint16_t kCodeParam2 = 32768;

struct DiskEntry {
  // As the disk stores it: TR-DOS the 8 name bytes and the type letter in
  // extension; +3 the 8 name and 3 extension characters without their
  // attribute bits. Both keep their blank padding.
  std::string name;
  std::string extension;
  EntryKind kind = EntryKind::other;
  // The tape header's fields: data length, param1 (autostart line of a
  // program, start of code, array name in its high byte), param2 (program
  // length of a program).
  std::uint32_t length = 0;
  std::uint16_t param1 = 0;
  std::uint16_t param2 = 0;
  bool hasPlus3Header = false;  // +3: the file began with a sound PLUS3DOS header
  std::uint32_t sectors = 0;    // TR-DOS: the sector count of the catalogue entry
  // Empty when the entry is sound; else why not, in words. The data then
  // holds what the image gave as far as it goes.
  std::string reason;

  // The file's data behind any header: a view into the image (TR-DOS: the
  // caller keeps the image as long as the entry) or bytes gathered block by
  // block (.DSK).
  std::span<const std::uint8_t> data() const { return gathered ? std::span<const std::uint8_t>(owned) : view; }
  void setView(std::span<const std::uint8_t> bytes) { view = bytes, gathered = false; }
  void setOwned(std::vector<std::uint8_t> bytes) { owned = std::move(bytes), gathered = true; }

 private:
  std::span<const std::uint8_t> view;
  std::vector<std::uint8_t> owned;
  bool gathered = false;
};

struct Disk {
  DiskFormat format = DiskFormat::trd;
  std::optional<std::string> label;         // TR-DOS .TRD: the 8-character disk label
  std::size_t fileCount = 0;                // as the disk counts them, deleted files included
  std::size_t deletedCount = 0;             // TR-DOS .TRD: deleted files, not in entries
  std::optional<std::uint32_t> freeBytes;   // where the disk keeps free space (.TRD, .DSK)
  std::string note;                         // a fault that costs no file (an SCL sum that does not match)
  std::vector<DiskEntry> entries;           // the files to list, in catalogue order
};

enum class DiskError : std::uint8_t {
  none,
  tooShort,      // the image ends before the format's fixed parts
  notThisFormat, // signature or layout missing
  cutShort,      // the image ends before a part it announces (SCL: its sum)
};

struct DiskResult {
  DiskError error = DiskError::none;
  std::string message;  // set with error; the disk holds what was read before it
  Disk disk;
  bool ok() const { return error == DiskError::none; }
};

DiskResult readTrd(std::span<const std::uint8_t> image);
DiskResult readScl(std::span<const std::uint8_t> image);
DiskResult readHobeta(std::span<const std::uint8_t> image);
DiskResult readPlus3Dsk(std::span<const std::uint8_t> image);

// The signatures: SCL's "SINCLAIR"; the two .DSK disk information blocks;
// a Hobeta header whose checksum holds; a TRD's disk information sector with
// the TR-DOS id 16 and a known disk type.
bool looksLikeTrd(std::span<const std::uint8_t> image);
bool looksLikeScl(std::span<const std::uint8_t> image);
bool looksLikeHobeta(std::span<const std::uint8_t> image);
bool looksLikePlus3Dsk(std::span<const std::uint8_t> image);

// The format the bytes' signature names (the table in detect.cpp), or none.
std::optional<DiskFormat> detectDiskFormat(std::span<const std::uint8_t> image);
// The format a file name's extension (without its full stop, any case)
// names: TRD, SCL, DSK, and Hobeta's $x and !x.
std::optional<DiskFormat> diskFormatForExtension(std::string_view extension);
// The reader of a format.
DiskResult readDisk(DiskFormat format, std::span<const std::uint8_t> image);
// "TR-DOS TRD", "TR-DOS SCL", "Hobeta", "+3 DSK".
std::string_view diskFormatName(DiskFormat format);

}  // namespace zx::disk
