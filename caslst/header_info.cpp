// SPDX-License-Identifier: GPL-3.0-or-later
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

Text shownHeaderName(std::span<const std::uint8_t> name, const ListerOptions& options) {
  if (!options.writesUtf8()) return cleanHeaderName(std::string_view(reinterpret_cast<const char*>(name.data()), name.size()));
  Text shown;
  for (std::uint8_t c : name) appendSpectrumUtf8(shown, c);
  return shown;
}

Text headerInfoLine(std::uint8_t type, std::string_view shownName, std::uint16_t dataLength, std::uint16_t start,
                    std::uint16_t programLength) {
  const HeaderLabels& labels = kLabels[std::min<std::uint8_t>(type, tape::kLastHeaderType)];
  Text line(labels.kind);
  line += shownName;
  line += "\"  Len=";
  line += numberToText(dataLength, 6);
  line += labels.start;
  line += numberToText(start, 6);
  line += labels.programLength;
  line += numberToText(programLength, 6);
  line += "  ";
  return line;
}

Text headerInfoLine(const TapeHeader& header, const ListerOptions& options) {
  return headerInfoLine(header.type, shownHeaderName(header.name, options), header.dataLength, header.start,
                        header.programLength);
}

bool endOpenLines(ListingState& state) {
  if (!endFileLine(state)) return false;
  if (!state.headerLineOpen) return true;
  state.headerLineOpen = false;
  return state.writeLine();
}

bool writeHeaderInfo(ListingState& state, const TapeHeader& header) {
  if (!endOpenLines(state)) return false;
  if (header.type > tape::kLastHeaderType) return state.fail("Wrong type of header!");
  return openInfoLine(state, headerInfoLine(header, state.options), header.type == tape::kProgramType,
                      header.programLength);
}

bool openInfoLine(ListingState& state, std::string_view line, bool program, std::uint16_t programLength) {
  if (!endOpenLines(state)) return false;
  if (!state.out.writeText(line)) return state.fail("Error during output of header infos!");
  // Any header decides what the next data block is: a program's only after a program header.
  state.programPending = program;
  state.programLength = program ? programLength : 0;
  state.headerLineOpen = true;
  return true;
}

Text unloadedBytesNote(std::size_t unloaded) {
  return "NOTE: the block holds " + std::to_string(unloaded) + (unloaded == 1 ? " byte" : " bytes") +
         " more than its header declares";
}

bool handleDataBlock(ListingState& state, std::span<const std::uint8_t> body, std::size_t unloaded) {
  if (!writeDataLine(state, body.size())) return false;
  if (unloaded != 0 && !state.writeLine(unloadedBytesNote(unloaded))) return false;
  listDataBody(state, body);
  return true;
}

bool writeDataLine(ListingState& state, std::size_t length) {
  if (!endFileLine(state)) return false;
  if (state.headerLineOpen) {
    state.headerLineOpen = false;
    return state.writeLine("Blk=" + countToText(length, 5));
  }
  return state.writeLine("BLOCK " + countToText(length, 5));
}

void listDataBody(ListingState& state, std::span<const std::uint8_t> body) {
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
}

}  // namespace zx::caslst
