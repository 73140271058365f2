// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the sample disks of examples/ from the sample tapes there, so that
// each disk holds the very files of BASIC.TAP (a program with variables),
// CODE.TAP and SCREEN.TAP: DISK.TRD (with a deleted file and a '#' file),
// DISK.SCL, EXAMPLE.$B (Hobeta) and DISK.DSK (+3, with a headerless file).
// Usage: make_disk_examples <directory>   (run make_tape_examples there first)
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "common/files.h"
#include "tape/reader.h"
#include "tests/support/disk_images.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
namespace img = zx::test::disk;

// A tape's first header and the data block behind it.
struct TapeFile {
  std::uint8_t type = 0;
  std::string name;
  unsigned param1 = 0, param2 = 0;
  Bytes data;
};

constexpr std::size_t kTapeLimit = 1 << 20;
constexpr std::size_t kTapeHeaderBody = 17;

bool readTapeFile(const std::string& path, TapeFile& out) {
  Bytes tape;
  if (!zx::readWholeFile(path, tape, kTapeLimit)) return false;
  zx::tape::TapeReader reader = zx::tape::openTape(tape);
  const zx::tape::TapeStep header = zx::tape::nextBlock(reader);
  const zx::tape::TapeStep data = zx::tape::nextBlock(reader);
  if (header.status != zx::tape::StepStatus::block || header.block.size() != kTapeHeaderBody + 2 ||
      data.status != zx::tape::StepStatus::block || data.block.size() < 2)
    return false;
  const auto body = header.block.subspan(1, kTapeHeaderBody);
  out.type = body[0];
  out.name.assign(reinterpret_cast<const char*>(body.data()) + 1, 10);
  while (!out.name.empty() && out.name.back() == ' ') out.name.pop_back();
  out.param1 = body[13] | body[14] << 8;
  out.param2 = body[15] | body[16] << 8;
  out.data.assign(data.block.begin() + 1, data.block.end() - 1);
  return true;
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  return s;
}

Bytes text(std::string_view t) { return Bytes(t.begin(), t.end()); }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_disk_examples <directory>\n");
    return 2;
  }
  const std::string dir = std::string(argv[1]) + "/";
  TapeFile basic, code, screen;
  for (auto [name, file] : {std::pair{"BASIC.TAP", &basic}, {"CODE.TAP", &code}, {"SCREEN.TAP", &screen}}) {
    if (!readTapeFile(dir + name, *file)) {
      std::fprintf(stderr, "cannot read the tape %s%s\n", dir.c_str(), name);
      return 1;
    }
  }
  const Bytes notes = text("Notes: a stream file the tape header cannot name.\r");

  const img::TrdosFile trBasic = img::trdosBasic(basic.name, basic.data, basic.param2, basic.param1);
  const img::TrdosFile trCode = img::trdosCode(code.name, code.param1, code.data);
  const img::TrdosFile trScreen = img::trdosCode(screen.name, screen.param1, screen.data);
  img::TrdosFile trDeleted = img::trdosCode("old", 32768, text("gone"));
  trDeleted.header[0] = 1;  // TR-DOS marks a deleted file so
  const img::TrdosFile trNotes = img::trdosFile("notes", '#', 0, static_cast<unsigned>(notes.size()), notes);

  const Bytes plus3 = img::plus3Data({
      {upper(basic.name), "BAS", img::plus3File(basic.type, basic.param1, basic.param2, basic.data)},
      {upper(code.name), "BIN", img::plus3File(code.type, code.param1, code.param2, code.data)},
      {upper(screen.name), "SCR", img::plus3File(screen.type, screen.param1, screen.param2, screen.data)},
      {"NOTES", "TXT", notes},
  });

  const struct {
    const char* name;
    Bytes bytes;
  } files[] = {
      {"DISK.TRD", img::trdImage({trBasic, trDeleted, trCode, trScreen, trNotes}, "EXAMPLES", 0x19)},
      {"DISK.SCL", img::sclImage({trBasic, trCode, trScreen})},
      {"EXAMPLE.$B", img::hobetaFile(trBasic)},
      {"DISK.DSK", img::plus3Dsk(plus3, true)},
  };
  for (const auto& file : files) {
    if (!zx::writeFileAtomic(dir + file.name, file.bytes.data(), file.bytes.size())) {
      std::fprintf(stderr, "cannot write %s%s\n", dir.c_str(), file.name);
      return 1;
    }
  }
  return 0;
}
