// SPDX-License-Identifier: GPL-3.0-or-later
#include "caslst/bas_export.h"

#include <memory>
#include <optional>
#include <string>

#include "caslst/tape_block.h"
#include "common/filename.h"
#include "frame/snapshot_input.h"
#include "snapshot/basic_area.h"

namespace zx::caslst {

namespace {

constexpr std::uint16_t kNoAutostart = 32768;  // a start line from here on means none
constexpr std::string_view kReadError = "Disk read error!";

bool writeTapeProgram(ListingState& state, std::string_view tapeName, std::size_t blockNumber,
                      const TapeHeader& header, std::span<const std::uint8_t> body) {
  spectrum::ProgramOrigin origin;
  origin.name = {reinterpret_cast<const char*>(header.name.data()), header.name.size()};
  if (header.start < kNoAutostart) origin.autostart = header.start;
  origin.source = "tape block " + std::to_string(blockNumber) + " of " + std::string(tapeName);
  // The header's program length splits program from variables; zmakebas makes no variables.
  const std::size_t length = header.programLength;
  return writeBasicText(state, origin, body.first(std::min(length, body.size())), length);
}

// "GAMES/JET.Z80" gives "JET".
std::string_view baseName(std::string_view path) {
  path = lastPathComponent(path);
  const std::size_t dot = path.find_last_of('.');
  return dot == std::string_view::npos || dot == 0 ? path : path.substr(0, dot);
}

}  // namespace

bool writeBasicText(ListingState& state, const spectrum::ProgramOrigin& origin,
                    std::span<const std::uint8_t> program, std::size_t declaredLength) {
  std::string text = state.basProgramWritten ? "\n" : "";
  spectrum::appendZmakebasProgram(text, origin, declaredLength, program);
  state.basProgramWritten = true;
  return state.writeText(text);
}

void writeBasicTexts(ListingState& state, std::string_view name, std::span<const std::uint8_t> tape) {
  tape::TapeReader reader = tape::openTape(tape);
  std::optional<TapeHeader> program;  // the program header whose data block comes next
  for (std::size_t blockNumber = 1;; ++blockNumber) {
    const tape::TapeStep step = tape::nextBlock(reader);
    if (step.status == tape::StepStatus::end) return;
    tape::TapBlock block;
    const BlockOutcome outcome = checkTapeStep(state, step, block);
    if (outcome == BlockOutcome::stop || (outcome == BlockOutcome::refused && !state.options.keepGoing)) {
      state.cause = step.stop;
      return;
    }
    if (outcome == BlockOutcome::refused) {
      if (!state.writeText("# tape block " + std::to_string(blockNumber) + " refused: " + state.message + "\n")) return;
      state.message.clear();
      state.blockRefused = true;
      program.reset();
      continue;
    }
    if (block.isHeader()) {
      program.reset();
      const TapeHeader header = tape::decodeHeader(block.body.first<tape::kHeaderBodySize>());
      if (header.type == tape::kProgramType) program = header;
      continue;
    }
    if (!program) continue;
    if (!writeTapeProgram(state, name, blockNumber, *program, block.body)) return;
    program.reset();
  }
}

bool writeSnapshotBasicText(ListingState& state, std::string_view shownName, const Snapshot& snapshot) {
  const std::string name(baseName(shownName).substr(0, tape::kNameSize));
  const spectrum::ProgramOrigin origin{name, std::nullopt, "snapshot " + std::string(shownName)};
  const BasicArea area = basicArea(snapshot);
  // Below 16384 is the ROM: no program area there.
  if (area.prog < kRamStart || area.vars < area.prog)
    return writeBasicText(state, origin, {}, 0) &&
           state.writeText("# will not come back: PROG " + std::to_string(area.prog) + " and VARS " +
                           std::to_string(area.vars) + " hold no program area\n");
  const std::span<const std::uint8_t> program = ramArea(snapshot, area.prog, area.vars);
  return writeBasicText(state, origin, program, program.size());
}

}  // namespace zx::caslst
