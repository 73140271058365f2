// SPDX-License-Identifier: GPL-3.0-or-later
// Members picked by name or extension, and the ARCHIVE.ZIP:MEMBER names.
#include <algorithm>

#include "archive/archive.h"
#include "common/filename.h"
#include "common/text.h"

namespace zx::archive {

namespace {

constexpr char kMemberSeparator = ':';
constexpr std::string_view kZipExtension = ".zip";

bool equalIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && upperCaseCopy(a) == upperCaseCopy(b);
}

bool endsInIgnoringCase(std::string_view name, std::string_view tail) {
  return name.size() >= tail.size() && equalIgnoringCase(name.substr(name.size() - tail.size()), tail);
}

// The last component's part from its last full stop on; empty without one.
std::string_view extensionOf(std::string_view name) {
  const std::string_view last = lastPathComponent(name);
  const std::size_t dot = last.find_last_of('.');
  return dot == std::string_view::npos ? std::string_view() : last.substr(dot);
}

Text cleaned(std::string_view name) { return upperCaseCopy(stripSpacesCopy(name)); }

}  // namespace

bool hasZipExtension(std::string_view name) { return equalIgnoringCase(extensionOf(name), kZipExtension); }

const Member* findMember(const Archive& archive, std::string_view name) {
  const std::vector<Member>& members = archive.members();
  auto exact = std::find_if(members.begin(), members.end(),
                            [&](const Member& m) { return !m.folder && m.name == name; });
  if (exact != members.end()) return &*exact;
  const Text wanted = cleaned(name);
  auto blind = std::find_if(members.begin(), members.end(),
                            [&](const Member& m) { return !m.folder && cleaned(m.name) == wanted; });
  return blind == members.end() ? nullptr : &*blind;
}

std::vector<const Member*> membersWithExtension(const Archive& archive,
                                                std::span<const std::string_view> extensions) {
  std::vector<const Member*> found;
  for (const Member& member : archive.members()) {
    if (member.folder) continue;
    const std::string_view ext = extensionOf(member.name);
    if (std::any_of(extensions.begin(), extensions.end(),
                    [&](std::string_view wanted) { return equalIgnoringCase(ext, wanted); }))
      found.push_back(&member);
  }
  return found;
}

const Member* firstMemberWithExtension(const Archive& archive, std::span<const std::string_view> extensions) {
  const std::vector<const Member*> found = membersWithExtension(archive, extensions);
  return found.empty() ? nullptr : found.front();
}

Status chooseMember(const Archive& archive, std::string_view named,
                           std::span<const std::string_view> extensions, const Member*& chosen) {
  chosen = named.empty() ? firstMemberWithExtension(archive, extensions) : findMember(archive, named);
  if (chosen != nullptr) return {};
  if (!named.empty()) return failed("the archive holds no file of that name");
  std::string kinds;
  for (std::string_view ext : extensions) kinds += (kinds.empty() ? "" : ", ") + std::string(ext);
  return failed("the archive holds no " + kinds + " file");
}

std::string memberFileName(std::string_view archiveName, const Member& member) {
  std::string name(archiveName);
  name += kMemberSeparator;
  name += member.name;
  return name;
}

ArchiveName splitArchiveName(std::string_view name, const std::function<bool(std::string_view)>& isFile) {
  const ArchiveName whole{std::string(name), {}};
  // Only a name with a place to split is looked up: a lookup that misses
  // scans a folder.
  bool checkedWhole = false;
  for (std::size_t at = name.rfind(kMemberSeparator); at != std::string_view::npos && at > 0;
       at = name.rfind(kMemberSeparator, at - 1)) {
    const std::string_view archive = name.substr(0, at);
    if (at + 1 == name.size() || !endsInIgnoringCase(archive, kZipExtension)) continue;
    if (!checkedWhole && isFile(name)) return whole;
    checkedWhole = true;
    if (isFile(archive)) return {std::string(archive), std::string(name.substr(at + 1))};
  }
  return whole;
}

}  // namespace zx::archive
