// SPDX-License-Identifier: GPL-3.0-or-later
#include "caslst/snapshot_listing.h"

#include "caslst/bas_export.h"
#include "caslst/json_listing.h"
#include "caslst/basic_lister.h"
#include "caslst/lister.h"
#include "caslst/variables_lister.h"
#include "frame/snapshot_input.h"
#include "snapshot/basic_keywords.h"
#include "spectrum/zmakebas_text.h"

namespace zx::caslst {

namespace {

constexpr std::uint16_t kSysELine = 23641;
// The byte that ends the variables in memory, at E_LINE - 1; a tape's block
// has no variable there, so it is not handed to the variables' lister.
constexpr std::uint8_t kVariablesEnd = 0x80;
constexpr std::size_t kNumberWidth = 6;  // as the header line's numbers
constexpr std::string_view kReadError = "Disk read error!";
constexpr std::string_view kBrokenArea = "BASIC area of the snapshot is out of order!";

struct BasicArea {
  std::uint16_t prog, vars, eLine;
  // Below the RAM the pointers point into the ROM: no BASIC area at all.
  bool ordered() const { return kRamStart <= prog && prog <= vars && vars <= eLine; }
};

std::uint16_t systemWord(const Snapshot& snapshot, std::uint16_t address) {
  return static_cast<std::uint16_t>(ramByte(snapshot, address) | (ramByte(snapshot, address + 1) << 8));
}

BasicArea basicArea(const Snapshot& snapshot) {
  return {systemWord(snapshot, kSysProg), systemWord(snapshot, kSysVars), systemWord(snapshot, kSysELine)};
}

std::string_view formatName(SnapshotFormat format) {
  std::string_view extension = formatRow(format)->extension;
  extension.remove_prefix(1);  // the dot
  return extension;
}

// PROG of 23755 lies at offset 7371 of the view.
std::span<const std::uint8_t> viewBytes(const Snapshot& snapshot, std::uint16_t from, std::uint16_t to) {
  return std::span<const std::uint8_t>(snapshot.ram).subspan(from - kRamStart, to - from);
}

void failOutOfOrder(ListingState& state, const BasicArea& area) {
  state.fail(kBrokenArea);
  state.cause = failed("PROG " + std::to_string(area.prog) + ", VARS " + std::to_string(area.vars) + ", E_LINE " +
                       std::to_string(area.eLine));
}

// --bas: the program from PROG to VARS as zmakebas text, as a tape's would be.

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
  static Snapshot snapshot;  // ~310 KB: never on the stack
  SnapshotInput input;
  if (Status load = loadSnapshotInput(typed, false, snapshot, input); !load) {
    state.fail(kReadError);
    state.cause = load;
    if (state.options.json) writeFailureJson(state, typed, {}, state.message, load.reason);
    return;
  }
  // The machine tells the keyword set, as --128 does for a tape.
  state.options.keywords = keywordSetOf(snapshot);
  if (state.options.json) {
    BasicLineRules rules;
    rules.keywords = keywordSetOf(snapshot);
    writeSnapshotJson(state, typed, snapshot, rules);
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
  if (state.options.program) listBasicProgram(state, viewBytes(snapshot, area.prog, area.vars));
  std::uint16_t variablesEnd = area.eLine;
  if (variablesEnd > area.vars && ramByte(snapshot, variablesEnd - 1) == kVariablesEnd) --variablesEnd;
  if (state.options.variables) listVariables(state, viewBytes(snapshot, area.vars, variablesEnd));
}

}  // namespace zx::caslst
