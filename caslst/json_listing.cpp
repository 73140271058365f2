// SPDX-License-Identifier: GPL-3.0-or-later
#include "caslst/json_listing.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "caslst/basic_lister.h"
#include "caslst/char_map.h"
#include "caslst/json_text.h"
#include "caslst/tape_block.h"
#include "common/console.h"
#include "snapshot/basic_area.h"
#include "spectrum/variables.h"
#include "tape/tap.h"
#include "tape/tzx.h"

namespace zx::caslst {

namespace {

// Every text goes out as the U listing maps it, whatever W, G or U say; the
// keywords are the run's (--128, or a snapshot's machine).
ListerOptions utf8Mapping(const ListerOptions& options) {
  ListerOptions mapping{.utf8 = true};
  mapping.keywords = options.keywords;
  return mapping;
}

constexpr std::string_view kHeaderTypes[] = {"program", "numbers", "characters", "bytes"};
constexpr std::string_view kWrongHeaderType = "Wrong type of header!";

// An array header keeps the array's name in param1's high byte: the
// variable's kind in the top bits, its letter in the low five.
constexpr unsigned kArrayNameShift = 8;
constexpr std::uint8_t kLetterMask = 0x1F;
constexpr std::uint8_t kLastLetter = 26;
constexpr char kLetterBase = 'a' - 1;

// A snapshot's E_LINE, the end of the variables; the byte before it is the
// area's end marker, which names no variable.
constexpr std::uint8_t kBorderBitsShift = 3;  // BORDCR: the border in bits 3 to 5
constexpr std::uint8_t kBorderMask = 7;

// The archive info texts by their id; a repeated id adds a line.
struct ArchiveField {
  std::uint8_t id;
  std::string_view key;
};
constexpr ArchiveField kArchiveFields[] = {
    {0x00, "title"},    {0x01, "publisher"}, {0x02, "author"}, {0x03, "year"},   {0x04, "language"},
    {0x05, "type"},     {0x06, "price"},     {0x07, "loader"}, {0x08, "origin"}, {0xFF, "comment"},
};
// The texts' lines are parted by a carriage return.
constexpr std::uint8_t kArchiveLineBreak = 13;

// The object as it grows, handed on a few pages at a time: a 48K block's
// object is written as it is made, never gathered whole first. Handed on
// only behind a whole element, where the next byte is a ',' or a closing
// bracket and never a key (whose comma looks at the text before it).
constexpr std::size_t kSpillSize = 8 * 1024;  // within the writer's buffer

struct JsonSink {
  ListingState& state;
  std::string text;
  const ListerOptions mapping = utf8Mapping(state.options);
  void spill() {
    if (text.size() < kSpillSize) return;
    state.writeText(text);
    text.clear();
  }
};

// The PRINT text of a number: digits, '-' and '.', nothing to escape.
void appendNumberTextString(std::string& out, const SpectrumNumber& number) {
  out.push_back('"');
  appendNumberText(out, number);
  out.push_back('"');
}

void appendSpectrumName(std::string& out, std::span<const std::uint8_t> name) {
  std::string text;
  for (const std::uint8_t c : name) appendSpectrumUtf8(text, c);
  appendJsonString(out, text);
}

void appendSpectrumString(std::string& out, std::span<const std::uint8_t> bytes, const ListerOptions& mapping) {
  std::string text;
  char last = kNoBlankYet;
  appendSpectrumText(text, bytes, last, mapping);
  appendJsonString(out, text);
}

void appendNumberPair(std::string& out, std::string_view valueKey, std::string_view textKey,
                      const SpectrumNumber& number) {
  appendJsonKey(out, valueKey);
  appendJsonNumber(out, number);
  appendJsonKey(out, textKey);
  appendNumberTextString(out, number);
}

void appendUnsignedField(std::string& out, std::string_view key, std::uint64_t value) {
  appendJsonKey(out, key);
  appendJsonUnsigned(out, value);
}

void appendStringField(std::string& out, std::string_view key, std::string_view utf8) {
  appendJsonKey(out, key);
  appendJsonString(out, utf8);
}

// The texts are Latin-1 where they are not ASCII.
std::string archiveText(std::span<const std::uint8_t> bytes) {
  std::string text;
  for (const std::uint8_t c : bytes) {
    if (c == kArchiveLineBreak) text.push_back('\n');
    else appendUtf8(text, c);
  }
  return text;
}

std::string archiveKey(std::uint8_t id) {
  for (const ArchiveField& field : kArchiveFields)
    if (field.id == id) return std::string(field.key);
  constexpr char kDigits[] = "0123456789abcdef";
  return {'i', 'd', '_', kDigits[id >> 4], kDigits[id & 15]};
}

void appendArchiveInfo(std::string& out, const std::vector<tape::ArchiveText>& texts) {
  if (texts.empty()) return;
  std::vector<std::pair<std::string, std::string>> fields;  // in the order of their first text
  for (const tape::ArchiveText& t : texts) {
    std::string key = archiveKey(t.id);
    auto it = std::find_if(fields.begin(), fields.end(), [&](const auto& f) { return f.first == key; });
    if (it == fields.end()) fields.emplace_back(std::move(key), archiveText(t.text));
    else it->second.append(1, '\n').append(archiveText(t.text));
  }
  appendJsonKey(out, "archive_info");
  out.push_back('{');
  for (const auto& [key, text] : fields) appendStringField(out, key, text);
  out.push_back('}');
}

// An array's name as the Spectrum spells it; null for a letter out of range.
void appendArrayName(std::string& out, std::uint16_t param1, bool characters) {
  const std::uint8_t letter = static_cast<std::uint8_t>(param1 >> kArrayNameShift) & kLetterMask;
  if (letter == 0 || letter > kLastLetter) {
    out += "null";
    return;
  }
  std::string name(1, static_cast<char>(kLetterBase + letter));
  if (characters) name.push_back('$');
  appendJsonString(out, name);
}

// The fields of a tape header, also those of a disk file of a tape header's kind.
void appendHeaderObject(std::string& out, std::uint8_t type, std::span<const std::uint8_t> name,
                        std::uint32_t length, std::uint16_t param1, std::uint16_t param2) {
  appendJsonKey(out, "header");
  out.push_back('{');
  appendStringField(out, "type", kHeaderTypes[type]);
  appendJsonKey(out, "name");
  appendSpectrumName(out, name);
  appendUnsignedField(out, "length", length);
  switch (type) {
    case tape::kProgramType:
      appendUnsignedField(out, "line", param1);
      appendUnsignedField(out, "program_length", param2);
      break;
    case tape::kBytesType: appendUnsignedField(out, "start", param1); break;
    default:
      appendJsonKey(out, "variable");
      appendArrayName(out, param1, type == tape::kCharArrayType);
  }
  appendUnsignedField(out, "param1", param1);
  appendUnsignedField(out, "param2", param2);
  out.push_back('}');
}

void appendLines(JsonSink& sink, std::span<const std::uint8_t> area) {
  std::string& out = sink.text;
  appendJsonKey(out, "lines");
  out.push_back('[');
  BasicLineRules rules;
  rules.keywords = sink.mapping.keywords;
  BasicLineDecoder decoder(area, rules);
  BasicLine line;
  std::string text;
  bool first = true;
  while (decoder.next(line)) {
    if (!first) out.push_back(',');
    first = false;
    text.clear();
    appendLineText(text, line, sink.mapping);
    // The blank a first keyword gets parts it from the number only.
    const bool separated = !line.items.empty() && line.items[0].kind == BasicItemKind::keyword &&
                           line.items[0].blankBefore;
    out += "{\"number\":";
    appendJsonUnsigned(out, line.number);
    appendJsonKey(out, "text");
    appendJsonString(out, std::string_view(text).substr(separated ? 1 : 0));
    if (line.cut) out += ",\"cut\":true";
    out.push_back('}');
    sink.spill();
  }
  out.push_back(']');
}

// A list under key, one element a number, each written by element.
template <typename Element>
void appendNumberList(JsonSink& sink, std::string_view key, const std::vector<SpectrumNumber>& numbers,
                      Element element) {
  appendJsonKey(sink.text, key);
  sink.text.push_back('[');
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    if (i > 0) sink.text.push_back(',');
    element(sink.text, numbers[i]);
    sink.spill();
  }
  sink.text.push_back(']');
}

void appendNumbers(JsonSink& sink, const std::vector<SpectrumNumber>& numbers) {
  appendNumberList(sink, "values", numbers, appendJsonNumber);
  appendNumberList(sink, "texts", numbers, appendNumberTextString);
}

void appendVariable(JsonSink& sink, const Variable& v) {
  std::string& out = sink.text;
  const bool characters = v.kind == VariableKind::string || v.kind == VariableKind::charArray;
  out += "{\"name\":";
  appendJsonString(out, characters ? v.name + "$" : v.name);
  appendJsonKey(out, "kind");
  switch (v.kind) {
    case VariableKind::string:
      out += "\"string\"";
      appendJsonKey(out, "value");
      appendSpectrumString(out, v.text, sink.mapping);
      break;
    case VariableKind::number:
    case VariableKind::digitNamedNumber:
      out += "\"number\"";
      if (!v.values.empty()) appendNumberPair(out, "value", "text", v.values[0]);
      break;
    case VariableKind::numberArray:
    case VariableKind::charArray: {
      out += characters ? "\"character_array\"" : "\"number_array\"";
      appendJsonKey(out, "dimensions");
      out.push_back('[');
      for (std::size_t d = 0; d < v.dimensions.size(); ++d) {
        if (d > 0) out.push_back(',');
        appendJsonUnsigned(out, v.dimensions[d]);
      }
      out.push_back(']');
      if (!characters) {
        appendNumbers(sink, v.values);
        break;
      }
      // Each element mapped as the listing writes it, the keyword blank running on.
      appendJsonKey(out, "values");
      out.push_back('[');
      std::string element;
      char last = kNoBlankYet;
      for (std::size_t i = 0; i < v.text.size(); ++i) {
        if (i > 0) out.push_back(',');
        element.clear();
        appendSpectrumText(element, v.text.subspan(i, 1), last, sink.mapping);
        appendJsonString(out, element);
        sink.spill();
      }
      out.push_back(']');
      break;
    }
    case VariableKind::forLoop: {
      out += "\"for_loop\"";
      constexpr std::pair<std::string_view, std::string_view> kLoopKeys[] = {
          {"value", "text"}, {"limit", "limit_text"}, {"step", "step_text"}};
      for (std::size_t i = 0; i < v.values.size(); ++i)
        appendNumberPair(out, kLoopKeys[i].first, kLoopKeys[i].second, v.values[i]);
      if (v.stoppedIn == VariablePart::done) {
        appendUnsignedField(out, "line", v.loopLine);
        appendUnsignedField(out, "statement", v.loopStatement);
      }
      break;
    }
  }
  if (v.fault != VariableFault::none) appendStringField(out, "error", kVariableDataError);
  out.push_back('}');
}

// True when the area holds only whole variables.
bool appendVariables(JsonSink& sink, std::span<const std::uint8_t> area) {
  std::string& out = sink.text;
  appendJsonKey(out, "variables");
  out.push_back('[');
  VariablesDecoder decoder(area);
  Variable v;
  bool first = true;
  while (decoder.next(v)) {
    if (!first) out.push_back(',');
    first = false;
    appendVariable(sink, v);
    sink.spill();
  }
  out.push_back(']');
  return !decoder.broken();
}

// The program's lines under P, its variables under V; cut: the program part
// runs past the data, which leaves no room for variables. Answers the
// message of a part that failed, empty for none.
std::string_view appendProgram(JsonSink& sink, std::span<const std::uint8_t> program,
                               std::span<const std::uint8_t> variables, bool cut, const ListerOptions& options) {
  if (!options.program && !options.variables) return {};
  std::string& out = sink.text;
  appendJsonKey(out, "program");
  out.push_back('{');
  if (options.program) appendLines(sink, program);
  bool whole = !cut;
  if (options.variables && !cut) whole = appendVariables(sink, variables);
  out.push_back('}');
  return whole ? std::string_view{} : kVariableDataError;
}

// A data block's body or a disk file's data: a program where its header is
// a program's (the program length splits it), else dumped under C.
std::string_view appendData(JsonSink& sink, std::span<const std::uint8_t> data,
                            std::optional<std::size_t> programLength, const ListerOptions& options) {
  if (!programLength) {
    if (options.code) {
      appendJsonKey(sink.text, "data");
      sink.text.push_back('"');
      for (std::size_t at = 0; at < data.size(); at += kSpillSize / 2) {
        appendHexDigits(sink.text, data.subspan(at, std::min(kSpillSize / 2, data.size() - at)));
        sink.spill();
      }
      sink.text.push_back('"');
    }
    return {};
  }
  const bool cut = *programLength > data.size();
  const std::size_t programSize = std::min(*programLength, data.size());
  return appendProgram(sink, data.first(programSize), data.subspan(programSize), cut, options);
}

void appendFileAndFormat(std::string& out, std::string_view file, std::string_view format) {
  out.clear();
  out.push_back('{');
  // A name typed in UTF-8 stays so; a stray byte becomes its code page 437 character.
  appendStringField(out, "file", cp437ToUtf8(file));
  appendJsonKey(out, "format");
  if (format.empty()) out += "null";
  else appendJsonString(out, format);
}

void appendError(std::string& out, std::string_view message, std::string_view reason) {
  if (message.empty()) return;
  appendStringField(out, "error", message);
  if (!reason.empty()) appendStringField(out, "reason", cp437ToUtf8(reason));
}

void writeObject(JsonSink& sink) {
  sink.text += "}\n";
  sink.state.writeText(sink.text);
}

std::string_view diskFormatKey(disk::DiskFormat format) {
  switch (format) {
    case disk::DiskFormat::trd: return "trd";
    case disk::DiskFormat::scl: return "scl";
    case disk::DiskFormat::hobeta: return "hobeta";
    case disk::DiskFormat::plus3Dsk: return "dsk";
  }
  return {};
}

void appendRegisters(std::string& out, const Z80Registers& r) {
  const std::pair<std::string_view, unsigned> registers[] = {
      {"af", r.af},        {"bc", r.bc},         {"de", r.de},         {"hl", r.hl},
      {"af_alt", r.afAlt}, {"bc_alt", r.bcAlt},  {"de_alt", r.deAlt},  {"hl_alt", r.hlAlt},
      {"ix", r.ix},        {"iy", r.iy},         {"sp", r.sp},         {"pc", r.pc},
      {"i", r.i},          {"r", r.r},           {"iff1", r.iff1},     {"iff2", r.iff2},
      {"im", r.interruptMode},
  };
  appendJsonKey(out, "registers");
  out.push_back('{');
  for (const auto& [name, value] : registers) appendUnsignedField(out, name, value);
  out.push_back('}');
}

}  // namespace

void writeTapeJson(ListingState& state, std::string_view file, std::span<const std::uint8_t> tape) {
  tape::TapeReader reader = tape::openTape(tape);
  JsonSink sink{state, {}};
  std::string& out = sink.text;
  appendFileAndFormat(out, file, reader.tzx ? "tzx" : "tap");
  if (reader.tzx) appendArchiveInfo(out, tape::tzxArchiveInfo(tape));
  appendJsonKey(out, "blocks");
  out.push_back('[');
  std::optional<std::size_t> programLength;  // set while the last header was a program's
  std::string reason;
  for (std::size_t index = 0;;) {
    const tape::TapeStep step = tape::nextBlock(reader);
    if (step.status == tape::StepStatus::end) break;
    // As in the listing: a message the listers left stays unless this block sets one.
    Text earlier = std::move(state.message);
    state.message.clear();
    tape::TapBlock block;
    const BlockOutcome outcome = checkTapeStep(state, step, block);
    bool stop = outcome == BlockOutcome::stop || (outcome == BlockOutcome::refused && !state.options.keepGoing);
    if (step.status == tape::StepStatus::block) {
      if (index > 0) out.push_back(',');
      out += "{\"index\":";
      appendJsonUnsigned(out, index++);
      appendUnsignedField(out, "offset", step.at);
      if (!step.block.empty()) appendUnsignedField(out, "flag", step.block[0]);
      appendUnsignedField(out, "length", step.block.size());
      appendJsonKey(out, "checksum_ok");
      appendJsonBool(out, step.block.size() >= 2 && tape::xorChecksum(step.block) == 0);
      if (outcome != BlockOutcome::listed) {
        programLength.reset();
      } else if (block.isHeader()) {
        const TapeHeader header = tape::decodeHeader(block.body.first<tape::kHeaderBodySize>());
        programLength.reset();
        if (header.type > tape::kLastHeaderType) {
          state.fail(kWrongHeaderType);
          stop = true;
        } else {
          appendHeaderObject(out, header.type, header.name, header.dataLength, header.start, header.programLength);
          if (header.type == tape::kProgramType) programLength = header.programLength;
        }
      } else {
        if (const std::string_view failure = appendData(sink, block.body, programLength, state.options);
            !failure.empty())
          state.fail(failure);
        programLength.reset();
      }
      if (!state.message.empty()) appendStringField(out, "error", state.message);
      out.push_back('}');
      sink.spill();
    }
    if (stop) {
      state.cause = blockCause(step);
      reason = state.cause.reason;
      break;
    }
    if (outcome == BlockOutcome::refused) {
      state.blockRefused = true;
      state.message.clear();
    }
    if (state.message.empty()) state.message = std::move(earlier);
  }
  out.push_back(']');
  appendError(out, state.message, reason);
  writeObject(sink);
}

void writeFailureJson(ListingState& state, std::string_view file, std::string_view format,
                      std::string_view message, std::string_view reason) {
  JsonSink sink{state, {}};
  appendFileAndFormat(sink.text, file, format);
  appendError(sink.text, message, reason);
  writeObject(sink);
}

void writeDiskJson(ListingState& state, std::string_view file, const disk::DiskResult& result) {
  const disk::Disk& d = result.disk;
  JsonSink sink{state, {}};
  std::string& out = sink.text;
  appendFileAndFormat(out, file, diskFormatKey(d.format));
  if (d.label) {
    appendJsonKey(out, "label");
    appendSpectrumName(out, std::span(reinterpret_cast<const std::uint8_t*>(d.label->data()), d.label->size()));
  }
  appendUnsignedField(out, "file_count", d.fileCount);
  appendUnsignedField(out, "deleted_count", d.deletedCount);
  if (d.freeBytes) appendUnsignedField(out, "free_bytes", *d.freeBytes);
  if (!d.note.empty()) appendStringField(out, "note", d.note);
  appendJsonKey(out, "entries");
  out.push_back('[');
  for (std::size_t i = 0; i < d.entries.size(); ++i) {
    const disk::DiskEntry& e = d.entries[i];
    const auto bytesOf = [](const std::string& s) {
      return std::span(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
    };
    if (i > 0) out.push_back(',');
    out += "{\"index\":";
    appendJsonUnsigned(out, i);
    appendJsonKey(out, "name");
    appendSpectrumName(out, bytesOf(e.name));
    appendJsonKey(out, "extension");
    appendSpectrumName(out, bytesOf(e.extension));
    appendUnsignedField(out, "length", e.data().size());
    std::optional<std::size_t> programLength;
    if (e.kind != disk::EntryKind::other) {
      const auto type = static_cast<std::uint8_t>(e.kind);
      appendHeaderObject(out, type, bytesOf(e.name), e.length, e.param1, e.param2);
      if (type == tape::kProgramType) programLength = e.param2;
    }
    const std::string_view failure = appendData(sink, e.data(), programLength, state.options);
    if (!e.reason.empty()) appendStringField(out, "error", e.reason);
    else if (!failure.empty()) appendStringField(out, "error", failure);
    out.push_back('}');
    sink.spill();
  }
  out.push_back(']');
  if (!result.ok()) appendError(out, result.message, {});
  writeObject(sink);
}

void writeSnapshotJson(ListingState& state, std::string_view file, const Snapshot& snapshot) {
  JsonSink sink{state, {}};
  std::string& out = sink.text;
  const FormatRow* row = formatRow(snapshot.format);
  std::string format = row != nullptr ? std::string(row->extension.substr(1)) : std::string();
  for (char& c : format)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  appendFileAndFormat(out, file, format);
  appendStringField(out, "machine", machineName(snapshot.machine));
  appendRegisters(out, snapshot.registers);
  if (snapshot.storedBorder) appendUnsignedField(out, "border", *snapshot.storedBorder & kBorderMask);
  else if (snapshot.hasRam)
    appendUnsignedField(out, "border", (ramByte(snapshot, kSysBordcr) >> kBorderBitsShift) & kBorderMask);
  if (snapshot.hasRam) {
    const BasicArea area = basicArea(snapshot);
    if (const std::string_view failure =
            appendProgram(sink, ramArea(snapshot, area.prog, area.vars),
                          withoutEndMarker(ramArea(snapshot, area.vars, area.eLine)), false, state.options);
        !failure.empty())
      appendStringField(out, "error", failure);
  }
  writeObject(sink);
}

}  // namespace zx::caslst
