#include "caslst/bas_export.h"

#include <optional>
#include <string>

#include "caslst/tape_block.h"

namespace zx::caslst {

namespace {

constexpr std::uint16_t kNoAutostart = 32768;  // a start line from here on means none

bool writeProgram(ListingState& state, std::string_view tapeName, std::size_t blockNumber,
                  const TapeHeader& header, std::span<const std::uint8_t> body, bool first) {
  spectrum::ProgramOrigin origin;
  origin.name = {reinterpret_cast<const char*>(header.name.data()), header.name.size()};
  if (header.start < kNoAutostart) origin.autostart = header.start;
  origin.source = "tape block " + std::to_string(blockNumber) + " of " + std::string(tapeName);
  return writeBasicText(state, origin, header.programLength, body, first);
}

}  // namespace

bool writeBasicText(ListingState& state, const spectrum::ProgramOrigin& origin, std::size_t programLength,
                    std::span<const std::uint8_t> data, bool first) {
  // The header's program length splits program from variables; zmakebas makes no variables.
  std::string text = first ? "" : "\n";
  spectrum::appendZmakebasProgram(text, origin, programLength, data.first(std::min(programLength, data.size())));
  return state.writeText(text);
}

void writeBasicTexts(ListingState& state, std::string_view name, std::span<const std::uint8_t> tape) {
  tape::TapeReader reader = tape::openTape(tape);
  std::optional<TapeHeader> program;  // the program header whose data block comes next
  bool first = true;
  for (std::size_t blockNumber = 1;; ++blockNumber) {
    const tape::TapeStep step = tape::nextBlock(reader);
    if (step.status == tape::StepStatus::end) return;
    tape::TapBlock block;
    const BlockOutcome outcome = checkTapeStep(state, step, block);
    if (outcome == BlockOutcome::stop || (outcome == BlockOutcome::refused && !state.options.keepGoing)) {
      state.reason = tape::stopReason(reader, step);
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
    if (!writeProgram(state, name, blockNumber, *program, block.body, first))
      return;
    first = false;
    program.reset();
  }
}

}  // namespace zx::caslst
