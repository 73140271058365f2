// SPDX-License-Identifier: GPL-3.0-or-later
#include "disk/trdos_entry.h"

#include <algorithm>
#include <string>

#include "disk/bytes.h"

namespace zx::disk::trdos {
namespace {

constexpr std::uint8_t kBasicType = 'B';
constexpr std::uint8_t kCodeType = 'C';
constexpr std::uint8_t kDataType = 'D';
// Behind a BASIC file's program and variables TR-DOS keeps the autostart
// line: the byte 128 (the end of the variables), 170, then the line word.
constexpr std::uint8_t kAutostartEnd = 0x80;
constexpr std::uint8_t kAutostartMark = 0xAA;
constexpr std::size_t kAutostartSize = 4;
// An array's name byte: bit 7 always set, bit 6 set for a character array.
constexpr std::uint8_t kArrayNameBit = 0x80;
constexpr std::uint8_t kCharacterArrayBit = 0x40;

// The descriptions disagree on which byte of the parameter word holds an
// array's name (a tape header keeps it in the high byte); take the one that
// looks like a name, the high byte first.
EntryKind arrayKind(std::uint16_t param) {
  const auto high = static_cast<std::uint8_t>(param >> 8);
  const auto low = static_cast<std::uint8_t>(param & 0xFF);
  const std::uint8_t name = (high & kArrayNameBit) || !(low & kArrayNameBit) ? high : low;
  return name & kCharacterArrayBit ? EntryKind::characterArray : EntryKind::numberArray;
}

}  // namespace

DiskEntry decodeHeader(std::span<const std::uint8_t> header) {
  DiskEntry e;
  e.name.assign(reinterpret_cast<const char*>(header.data()) + kNameOffset, kNameSize);
  const std::uint8_t type = header[kTypeOffset];
  e.extension.assign(1, static_cast<char>(type));
  e.sectors = header[kSectorCountOffset];
  const std::uint16_t a = wordAt(header, kParamAOffset), b = wordAt(header, kParamBOffset);
  switch (type) {
    case kBasicType:
      e.kind = EntryKind::program;
      e.length = a;
      e.param1 = kNoAutostart;
      e.param2 = b;
      break;
    case kCodeType:
    case kDataType:
      e.kind = type == kCodeType ? EntryKind::bytes : arrayKind(a);
      e.length = b;
      e.param1 = a;
      e.param2 = kCodeParam2;
      break;
    default:
      e.kind = EntryKind::other;
      e.length = b;
      e.param1 = a;
      break;
  }
  return e;
}

void takeData(DiskEntry& entry, std::span<const std::uint8_t> file) {
  const std::size_t room = std::size_t{entry.sectors} * kSectorSize;
  file = file.first(std::min(file.size(), room));
  const std::size_t length = entry.length;
  if (room < length) {
    entry.reason = "sector count too small for the length: " + std::to_string(entry.sectors) + " sectors for " +
                   std::to_string(length) + " bytes";
  } else if (file.size() < length) {
    entry.reason = "file cut short by the image's end: " + std::to_string(file.size()) + " of " +
                   std::to_string(length) + " bytes";
  }
  entry.setView(file.first(std::min(file.size(), length)));
  if (entry.kind != EntryKind::program) return;
  // Behind the length, or with the end byte as the data's own last byte.
  if (file.size() >= length + kAutostartSize && file[length] == kAutostartEnd && file[length + 1] == kAutostartMark)
    entry.param1 = wordAt(file, length + 2);
  else if (length > 0 && file.size() >= length + kAutostartSize - 1 && file[length - 1] == kAutostartEnd &&
           file[length] == kAutostartMark)
    entry.param1 = wordAt(file, length + 1);
}

}  // namespace zx::disk::trdos
