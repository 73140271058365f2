// SPDX-License-Identifier: GPL-3.0-or-later
// The .zip reader over any bytes: the input is the archive (libFuzzer's
// exact-size buffer, so a read past its end is caught), every member is read
// under a small bound, and its first bytes also make a name to split.
#include <cstdint>
#include <span>
#include <string>

#include "archive/archive.h"
#include "fuzz/check.h"

namespace {

constexpr std::size_t kBound = std::size_t{1} << 20;
constexpr std::size_t kNameBytes = 64;

// Any name ending in "Z.zip" counts as a file, so that splits happen.
bool fakeFile(std::string_view name) { return name.size() >= 5 && name.substr(name.size() - 5) == "Z.zip"; }

void checkSplit(std::string_view name) {
  const zx::archive::ArchiveName split = zx::archive::splitArchiveName(name, fakeFile);
  if (split.member.empty()) {
    ZX_FUZZ_EXPECT(split.archive == name);
    return;
  }
  ZX_FUZZ_EXPECT(fakeFile(split.archive) && !fakeFile(name));
  ZX_FUZZ_EXPECT(split.archive + ":" + split.member == name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  checkSplit(std::string_view(reinterpret_cast<const char*>(data), std::min(size, kNameBytes)));

  zx::archive::Archive archive;
  const zx::Status opened = archive.openBytes(bytes);
  if (!opened) {
    ZX_FUZZ_EXPECT(!opened.reason.empty() && archive.members().empty());
    return 0;
  }
  zx::FileBytes out;
  for (const zx::archive::Member& member : archive.members()) {
    const zx::Status read = archive.read(member, kBound, out);
    if (read) {
      ZX_FUZZ_EXPECT(!member.folder && member.size <= kBound && out.size() == member.size);
    } else {
      ZX_FUZZ_EXPECT(!read.reason.empty() && out.empty());
      ZX_FUZZ_EXPECT(member.folder == (read.reason == "a folder, not a file"));
      ZX_FUZZ_EXPECT(member.folder || (member.size > kBound) == read.reason.starts_with("the member holds "));
    }
    if (!member.folder) {
      const zx::archive::Member* found = zx::archive::findMember(archive, member.name);
      ZX_FUZZ_EXPECT(found != nullptr && found->name == member.name);
    }
  }
  return 0;
}
