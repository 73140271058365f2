// SPDX-License-Identifier: GPL-3.0-or-later
// Files inside a .zip: an archive's members listed in its own order and read
// one at a time into memory, each bounded by the caller. libzip does the
// unpacking; this layer adds the bounds, the selection and the words a tool
// shows when an archive is refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/files.h"
#include "common/status.h"

struct zip;  // libzip's archive handle

namespace zx::archive {

struct Member {
  // As the archive names it, '/' between folders, in UTF-8: a name not marked
  // UTF-8 and not plain ASCII is taken as code page 437, as DOS zips wrote it.
  std::string name;
  std::uint64_t size = 0;        // unpacked, as the archive states it
  std::uint64_t packedSize = 0;  // as stored
  std::uint64_t index = 0;       // its place in the archive's directory
  bool folder = false;           // a folder entry (name ending in '/')
  bool stored = false;           // kept as it is, not compressed
};

// One open archive. Opened from bytes, it reads them where they lie: they
// must outlive it.
class Archive {
 public:
  Archive();
  ~Archive();
  Archive(Archive&&) noexcept;
  Archive& operator=(Archive&&) noexcept;

  Status openBytes(std::span<const std::uint8_t> bytes);
  // The file found as the tools find their inputs (exactly, else case-blind).
  Status openFile(const std::string& path);

  // In the archive's order, folders included.
  const std::vector<Member>& members() const { return members_; }

  // The member's bytes into out, at most limit of them. A member whose stated
  // size is above limit is refused without being unpacked; unpacking stops
  // one byte past the stated size, so a member cannot grow past what it
  // claims (nor, then, past limit). out is empty unless the read succeeds.
  Status read(const Member& member, std::size_t limit, FileBytes& out) const;

 private:
  struct Close {
    void operator()(::zip* handle) const;
  };
  Status takeHandle(::zip* handle);

  std::unique_ptr<::zip, Close> handle_;
  std::vector<Member> members_;
};

// Whether the bytes begin as a zip does: a first entry's header, or the end
// record of an empty archive.
bool isZip(std::span<const std::uint8_t> bytes);
// Whether the name's last component ends in ".zip", in any case.
bool hasZipExtension(std::string_view name);

// The member of that name: spelt exactly, else equal once both drop their
// blanks and upper-case a to z (as the tools match file names); folders never.
const Member* findMember(const Archive& archive, std::string_view name);
// The files (no folders) whose name's last component ends in one of the
// extensions (".TAP", with the dot; any case), in the archive's order.
std::vector<const Member*> membersWithExtension(const Archive& archive,
                                                std::span<const std::string_view> extensions);
const Member* firstMemberWithExtension(const Archive& archive, std::span<const std::string_view> extensions);

// The member a tool that reads one file reads: the one named (as findMember
// finds it) when named is not empty, else the first of the extensions. The
// status says noSuchMember in words when there is none.
Status chooseMember(const Archive& archive, std::string_view named,
                           std::span<const std::string_view> extensions, const Member*& chosen);

// A member as the tools name it: "ARCHIVE.ZIP:MEMBER".
std::string memberFileName(std::string_view archiveName, const Member& member);

// A name split into an archive and a member, or left whole (member empty).
struct ArchiveName {
  std::string archive;  // the whole name when it is not split
  std::string member;
};

// "GAMES.ZIP:tapes/manic.tap" names the member tapes/manic.tap of GAMES.ZIP.
// A name that is a file itself is never split, so a file whose name holds a
// ':' still opens. Otherwise the name is split at the last ':' whose left
// part ends in ".zip" (any case) and is a file; the member part must not be
// empty. isFile tells whether a name finds a file (the tools' lookup); it is
// not asked about a name without such a ':'.
ArchiveName splitArchiveName(std::string_view name, const std::function<bool(std::string_view)>& isFile);

}  // namespace zx::archive
