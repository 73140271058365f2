// SPDX-License-Identifier: GPL-3.0-or-later
#include "caslst/archive_listing.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "archive/archive.h"
#include "caslst/json_listing.h"
#include "caslst/lister.h"
#include "caslst/snapshot_listing.h"
#include "frame/snapshot_input.h"

namespace zx::caslst {

namespace {

constexpr std::string_view kReadError = "Disk read error!";
// Every kind CASLST lists: tapes and disks, then the snapshot formats of the
// format table (a .SCR, a screen without BASIC, is not one).
std::span<const std::string_view> listedExtensions() {
  static const std::vector<std::string_view> extensions = [] {
    std::vector<std::string_view> all(std::begin(kTapeExtensions), std::end(kTapeExtensions));
    for (const FormatRow& row : formatRows())
      if (row.format != SnapshotFormat::Scr && std::find(all.begin(), all.end(), row.extension) == all.end())
        all.push_back(row.extension);
    return all;
  }();
  return extensions;
}

// What one tape's walk leaves behind is not the next one's.
void startNextTape(ListingState& state) {
  state.fileLineOpen = true;
  state.headerLineOpen = false;
  state.programPending = false;
  state.programLength = 0;
}

// The archive's name as typed, without a member named behind it.
std::string typedArchive(const ListingState& state, const std::string& fallback) {
  return state.typedName.empty() ? fallback : state.typedName;
}

}  // namespace

bool listsAsArchive(std::string_view name, std::span<const std::uint8_t> bytes, std::string_view member) {
  return !member.empty() || archive::isZip(bytes) || archive::hasZipExtension(name);
}

void listArchive(ListingState& state, std::string_view shownName, std::span<const std::uint8_t> bytes,
                 std::string_view member, std::size_t limit, std::string& failedName) {
  const std::string typed = failedName;
  const std::string typedZip = typedArchive(state, typed);
  archive::Archive zip;
  Status status = zip.openBytes(bytes);
  std::vector<const archive::Member*> members;
  if (status && !member.empty()) {
    const archive::Member* named = nullptr;
    status = archive::chooseMember(zip, member, listedExtensions(), named);
    if (named != nullptr) members.push_back(named);
  } else if (status) {
    members = archive::membersWithExtension(zip, listedExtensions());
    const archive::Member* first = nullptr;
    if (members.empty()) status = archive::chooseMember(zip, {}, listedExtensions(), first);
  }
  if (!status) {
    state.fail(kReadError);
    state.cause = status;
    if (state.options.json) writeFailureJson(state, typedZip, "zip", kReadError, status.reason);
    return;
  }
  FileBytes tape;
  for (const archive::Member* m : members) {
    const Text before = state.message;
    state.message.clear();
    const std::string typedMember = archive::memberFileName(typedZip, *m);
    // A snapshot is read as the snapshot tools read one from an archive,
    // from the archive open here.
    if (listsAsSnapshot(m->name)) {
      startNextTape(state);
      state.typedName = typedMember;
      // The snapshot's machine sets the keywords for it alone.
      const KeywordSet keywords = state.options.keywords;
      listSnapshot(state, typedMember, archive::memberFileName(shownName, *m), [&](Snapshot& snapshot) {
        SnapshotInput input;
        return loadSnapshotMember(zip, *m, typedZip, false, snapshot, input);
      });
      state.options.keywords = keywords;
      if (!state.message.empty())
        failedName = archive::memberFileName(typed, *m);
      else
        state.message = before;
      continue;
    }
    status = zip.read(*m, limit, tape);
    if (status) {
      startNextTape(state);
      state.typedName = typedMember;
      listTape(state, archive::memberFileName(shownName, *m), tape);
    } else {
      state.fail(kReadError);
      state.cause = status;
      if (state.options.json) writeFailureJson(state, typedMember, {}, kReadError, status.reason);
    }
    if (!state.message.empty())
      failedName = archive::memberFileName(typed, *m);
    else
      state.message = before;
  }
}

}  // namespace zx::caslst
