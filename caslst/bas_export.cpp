#include "caslst/bas_export.h"

#include <optional>
#include <string>

#include "caslst/tape_block.h"
#include "spectrum/zmakebas_text.h"

namespace zx::caslst {

namespace {

constexpr std::size_t kBodyOffset = 1;      // behind the flag
constexpr std::size_t kChecksumSize = 1;
constexpr std::uint16_t kNoAutostart = 32768;  // a start line from here on means none

bool writeProgram(ListingState& state, std::string_view tapeName, std::size_t blockNumber,
                  const TapeHeader& header, std::span<const std::uint8_t> body, bool first) {
  spectrum::ProgramOrigin origin;
  origin.name = {reinterpret_cast<const char*>(header.name.data()), header.name.size()};
  if (header.param1 < kNoAutostart) origin.autostart = header.param1;
  origin.source = "tape block " + std::to_string(blockNumber) + " of " + std::string(tapeName);
  // The header's program length splits program from variables; zmakebas makes no variables.
  const std::size_t length = header.param2;
  std::string text = first ? "" : "\n";
  spectrum::appendZmakebasProgram(text, origin, length, body.first(std::min(length, body.size())));
  return state.writeText(text);
}

}  // namespace

void writeBasicTexts(ListingState& state, std::string_view name, std::span<const std::uint8_t> tape) {
  tape::TapeReader reader = tape::openTape(tape);
  std::optional<TapeHeader> program;  // the program header whose data block comes next
  bool first = true;
  for (std::size_t blockNumber = 1;; ++blockNumber) {
    const tape::TapeStep step = tape::nextBlock(reader);
    if (step.status == tape::StepStatus::end) return;
    bool isHeader = false;
    TapeHeader header;
    const BlockOutcome outcome = checkTapeStep(state, step, isHeader, header);
    if (outcome == BlockOutcome::stop || (outcome == BlockOutcome::refused && !state.options.keepGoing)) {
      state.reason = tape::stopReason(reader, step);
      return;
    }
    if (outcome == BlockOutcome::refused) {
      if (!state.writeText("# tape block " + std::to_string(blockNumber) + " refused: " + state.pending + "\n")) return;
      state.pending.clear();
      state.blockRefused = true;
      program.reset();
      continue;
    }
    if (isHeader) {
      program.reset();
      if (header.type == tap::kProgramType) program = header;
      continue;
    }
    if (!program) continue;
    if (!writeProgram(state, name, blockNumber, *program,
                      step.block.subspan(kBodyOffset, step.block.size() - kBodyOffset - kChecksumSize), first))
      return;
    first = false;
    program.reset();
  }
}

}  // namespace zx::caslst
