// SPDX-License-Identifier: GPL-3.0-or-later
#include "caslst/snapshot_listing.h"

#include "caslst/bas_export.h"
#include "caslst/json_listing.h"
#include "caslst/basic_lister.h"
#include "caslst/lister.h"
#include "caslst/variables_lister.h"
#include "frame/snapshot_input.h"
#include "snapshot/basic_area.h"
#include "snapshot/basic_keywords.h"
#include "spectrum/zmakebas_text.h"

namespace zx::caslst {

namespace {

constexpr std::size_t kNumberWidth = 6;  // as the header line's numbers
constexpr std::string_view kReadError = "Disk read error!";
constexpr std::string_view kBrokenArea = "BASIC area of the snapshot is out of order!";

std::string_view formatName(SnapshotFormat format) {
  std::string_view extension = formatRow(format)->extension;
  extension.remove_prefix(1);  // the dot
  return extension;
}

void failOutOfOrder(ListingState& state, const BasicArea& area) {
  state.fail(kBrokenArea);
  state.cause = failed("PROG " + std::to_string(area.prog) + ", VARS " + std::to_string(area.vars) + ", E_LINE " +
                       std::to_string(area.eLine));
}

}  // namespace

bool listsAsSnapshot(std::string_view typed) {
  Text cleaned(typed);
  FileNameParts parts;
  const std::optional<SnapshotFormat> format = detectFormat(cleaned, parts);
  return format && *format != SnapshotFormat::Scr;
}

Text snapshotLine(const Snapshot& snapshot) {
  const BasicArea area = basicArea(snapshot);
  Text line = "SNAPSHOT " + Text(formatName(snapshot.format)) + "  " + Text(machineName(snapshot.machine));
  if (!area.ordered()) return line;
  line += "  Len=" + numberToText(area.eLine - area.prog, kNumberWidth);
  line += "  PRG=" + numberToText(area.vars - area.prog, kNumberWidth);
  return line;
}

void listSnapshot(ListingState& state, std::string_view typed, std::string_view shownName) {
  listSnapshot(state, typed, shownName, [&](Snapshot& snapshot) {
    SnapshotInput input;
    return loadSnapshotInput(typed, false, snapshot, input);
  });
}

void listSnapshot(ListingState& state, std::string_view typed, std::string_view shownName,
                  const std::function<Status(Snapshot&)>& load) {
  static Snapshot snapshot;  // ~310 KB: never on the stack
  if (Status loaded = load(snapshot); !loaded) {
    state.fail(kReadError);
    state.cause = loaded;
    if (state.options.json) writeFailureJson(state, typed, {}, state.message, loaded.reason);
    return;
  }
  // The machine tells the keyword set, as --128 does for a tape.
  state.options.keywords = keywordSetOf(snapshot);
  if (state.options.json) {
    writeSnapshotJson(state, typed, snapshot);
    return;
  }
  const BasicArea area = basicArea(snapshot);
  if (state.options.basText) {
    writeSnapshotBasicText(state, shownName, snapshot);
    return;
  }
  if (!writeFileLine(state, shownName) || !state.writeLine() || !state.writeLine(snapshotLine(snapshot))) return;
  state.fileLineOpen = false;
  if (!area.ordered()) {
    failOutOfOrder(state, area);
    return;
  }
  if (state.options.program) listBasicProgram(state, ramArea(snapshot, area.prog, area.vars));
  if (state.options.variables) listVariables(state, withoutEndMarker(ramArea(snapshot, area.vars, area.eLine)));
}

}  // namespace zx::caslst
