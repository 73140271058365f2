#include "caslst/header_info.h"

#include <algorithm>
#include <string>

#include "caslst/basic_lister.h"
#include "caslst/char_map.h"
#include "caslst/code_dump.h"
#include "caslst/variables_lister.h"

namespace zx::caslst {

namespace {

constexpr char kNameStandIn = static_cast<char>(168);

// The label texts differ in their blanks on purpose: "DMY= " and "Adr= "
// put their number one column further right.
struct HeaderLabels {
  std::string_view kind, start, programLength;
};
constexpr HeaderLabels kLabels[] = {
    {"PROGR \"", "  LINE=", "  PRG="},
    {"DATA# \"", "  DMY= ", "  DMY="},
    {"DATA$ \"", "  DMY= ", "  DMY="},
    {"BYTES \"", "  Adr= ", "  DMY="},
};

// Ends the "FILE: " line before the first block's own line.
bool endFileLine(ListingState& state) {
  if (!state.fileLineOpen) return true;
  state.fileLineOpen = false;
  return state.writeLine();
}

}  // namespace

Text cleanHeaderName(std::string_view name) {
  Text clean(name);
  for (char& c : clean)
    if (static_cast<std::uint8_t>(c) < 32) c = kNameStandIn;
  return clean;
}

Text headerInfoLine(const TapeHeader& header, const ListerOptions& options) {
  const HeaderLabels& labels = kLabels[std::min<std::uint8_t>(header.type, tape::kLastHeaderType)];
  Text line(labels.kind);
  if (options.writesUtf8()) {
    for (std::uint8_t c : header.name) appendSpectrumUtf8(line, c);
  } else {
    line += cleanHeaderName(std::string_view(reinterpret_cast<const char*>(header.name.data()), header.name.size()));
  }
  line += "\"  Len=";
  line += numberToText(header.dataLength, 6);
  line += labels.start;
  line += numberToText(header.start, 6);
  line += labels.programLength;
  line += numberToText(header.programLength, 6);
  line += "  ";
  return line;
}

bool writeHeaderInfo(ListingState& state, const TapeHeader& header) {
  if (!endFileLine(state)) return false;
  if (state.headerLineOpen) {
    state.headerLineOpen = false;
    if (!state.writeLine()) return false;
  }
  if (header.type > tape::kLastHeaderType) return state.fail("Wrong type of header!");
  if (!state.out.writeText(headerInfoLine(header, state.options))) return state.fail("Error during output of header infos!");
  // Any header decides what the next data block is: a program's only after a program header.
  state.programPending = header.type == tape::kProgramType;
  state.programLength = state.programPending ? header.programLength : 0;
  state.headerLineOpen = true;
  return true;
}

Text unloadedBytesNote(std::size_t unloaded) {
  return "NOTE: the block holds " + std::to_string(unloaded) + (unloaded == 1 ? " byte" : " bytes") +
         " more than its header declares";
}

bool handleDataBlock(ListingState& state, std::span<const std::uint8_t> body, std::size_t unloaded) {
  if (!endFileLine(state)) return false;
  const auto length = static_cast<std::uint16_t>(body.size());
  if (state.headerLineOpen) {
    state.headerLineOpen = false;
    if (!state.writeLine("Blk=" + numberToText(length, 5))) return false;
  } else if (!state.writeLine("BLOCK " + numberToText(length, 5))) {
    return false;
  }
  if (unloaded != 0 && !state.writeLine(unloadedBytesNote(unloaded))) return false;

  if (state.programPending) {
    const bool cut = state.programLength > body.size();
    const std::size_t programSize = std::min<std::size_t>(state.programLength, body.size());
    if (state.options.program) listBasicProgram(state, body.first(programSize));
    if (state.options.variables && !cut) listVariables(state, body.subspan(programSize));
    // A program part longer than the block leaves no room for variables.
    if (cut && (state.options.program || state.options.variables)) state.fail(kVariableDataError);
    state.programPending = false;
    state.programLength = 0;
  } else if (state.options.code) {
    dumpCode(state, body);
  }
  return true;
}

}  // namespace zx::caslst
