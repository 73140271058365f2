// SPDX-License-Identifier: GPL-3.0-or-later
// The first line on standard error tells the cause: the system's reason for
// a file, a reader's for a snapshot or a tape, the tool's for a refusal. The
// message and its box follow as they were.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "basview/basview.h"
#include "caslst/lister.h"
#include "common/console.h"
#include "frame/error_box.h"
#include "picview/viewer.h"
#include "reelmake/reelmake.h"
#include "repacker/repacker.h"
#include "support/run_program.h"
#include "support/snapshot_files.h"
#include "support/temp_dir.h"

namespace zx {
namespace {

using test::RunOptions;
using test::runProgram;
using test::StdoutMode;
using test::TempDir;

// Each case runs in a folder holding these.
void prepare(const TempDir& dir) {
  const auto sna = test::makeSna(test::sampleState());
  dir.write("GAME.SNA", sna);
  dir.write("SHORT.SNA", std::vector<std::uint8_t>(100, 0));
  dir.write("LOCKED.SNA", sna);
  dir.write("LOCKED.TAP", std::vector<std::uint8_t>{2, 0, 0xFF, 0xFF});
  dir.write("SRC", std::vector<std::uint8_t>{1, 2, 3});
  dir.write("LOCKED", std::vector<std::uint8_t>{1, 2, 3});
  // A tape whose second block lacks one byte: length 2, flag and checksum
  // of an empty data block, then a length of 3 with only two bytes behind it.
  dir.write("CUT.TAP", std::vector<std::uint8_t>{2, 0, 0xFF, 0xFF, 3, 0, 0xFF, 0xFF});
  // "ZXTape!", 0x1A, version 1.20, then block id 0x3F, which no TZX kind has.
  dir.write("ODD.TZX", std::vector<std::uint8_t>{'Z', 'X', 'T', 'a', 'p', 'e', '!', 0x1A, 1, 20, 0x3F});
  for (const char* name : {"LOCKED.SNA", "LOCKED.TAP", "LOCKED"})
    std::filesystem::permissions(dir.file(name), std::filesystem::perms::none);
  // Cannot be read even by root: the first page of the reading process is unmapped.
  for (const char* name : {"MEM.SNA", "MEM.TAP", "MEM"})
    std::filesystem::create_symlink("/proc/self/mem", dir.file(name));
  for (const char* name : {"DIR.SNA", "DIR.TAP", "DIR"}) std::filesystem::create_directory(dir.file(name));
  // Written in place as a device: every write fails for want of room.
  for (const char* name : {"full.png", "full.sem", "full.tap"})
    std::filesystem::create_symlink("/dev/full", dir.file(name));
  dir.write("NOTES.TXT", std::vector<std::uint8_t>{1});
  dir.write("OTHER.Z80", std::vector<std::uint8_t>{1});  // only its name matters
  dir.write("OTHER.SCR", std::vector<std::uint8_t>{1});
  dir.write("CODE.BIN", std::vector<std::uint8_t>{1, 2, 3});
  std::filesystem::create_symlink("GAME.SNA", dir.file("LINK.SNA"));
  std::filesystem::create_symlink("loop2.sem", dir.file("loop1.sem"));
  std::filesystem::create_symlink("loop1.sem", dir.file("loop2.sem"));
}

std::string box(const ErrorBox& box, std::string_view message) { return cp437ToUtf8(errorBoxText(box, message)); }

constexpr std::string_view kNoFile = "No such file or directory";
constexpr std::string_view kLocked = "Permission denied";
constexpr std::string_view kUnreadable = "Input/output error";
constexpr std::string_view kDirectory = "Is a directory";
constexpr std::string_view kFull = "No space left on device";

struct ReasonCase {
  const char* name;
  const char* tool;
  std::vector<std::string> args;
  std::string console;  // what the tool shows behind the reason line
  std::string reason;   // the first line, without the tool's name
  bool asUserOnly = false;  // root reads a file of mode 000
  StdoutMode stdoutMode = StdoutMode::capture;
  std::vector<std::string> env = {};  // beside DISPLAY and WAYLAND_DISPLAY unset
};

std::vector<ReasonCase> reasonCases() {
  const std::string basviewLoad = box(basview::kBasviewBox, "Illegal file extension - Unknown format!");
  const std::string basviewPng = box(basview::kBasviewBox, "Cannot write image file!");
  const std::string picviewLoad = box(picview::kPicviewBox, "Cannot load data file!");
  const std::string picviewPng = box(picview::kPicviewBox, "Cannot write image file!");
  const std::string caslstRead = box(caslst::kCaslstBox, "Disk read error!");
  const std::string repackerLoad = box(repacker::kRepackerBox, "Illegale Datei-Extension - Unbekanntes Format!");
  const std::string reelmakeRead = box(reelmake::kReelmakeBox, "Error during reading the source file!");
  const std::string reelmakeWrite = box(reelmake::kReelmakeBox, "Error during writing the destination file!");
  const std::string png = "--png";
  const std::string basviewNoDisplay = box(basview::kBasviewBox, "Graphics initialization error!");
  const std::string picviewNoDisplay = box(picview::kPicviewBox, "Graphics initialization error!");
  const std::string picviewCommandLine = box(picview::kPicviewBox, "Invalid command line parameters!");
  const std::string repackerCommandLine = box(repacker::kRepackerBox, "Falsche Parameter!");
  const std::string formats = "z80, sna, sp, sem, prg, szx, scr";
  const std::string needsFormat = "-: standard input needs --format=NAME (" + formats + ")";
  const std::string noDisplay = "no display: neither DISPLAY nor WAYLAND_DISPLAY is set; --png FILE writes ";
  // A system library is found whatever LD_LIBRARY_PATH says: the test-only
  // variable names a file that is not there.
  const std::vector<std::string> noSdl = {"DISPLAY=:59999", "ZX_SDL_LIBRARY=/nonexistent/libSDL2-2.0.so.0"};
  const std::string sdlMissing =
      "no display: /nonexistent/libSDL2-2.0.so.0 cannot be loaded (it is in the Debian package libsdl2-2.0-0); "
      "--png FILE writes ";
  const std::string imageIsInput = "the image would replace the input file; name another file";
  const auto cat = [](std::string_view a, std::string_view b) { return std::string(a).append(": ").append(b); };
  return {
      {"basviewMissing", "basview", {"NONE.SNA", png, "a.png"}, basviewLoad, cat("NONE.SNA", kNoFile)},
      {"basviewLocked", "basview", {"LOCKED.SNA", png, "a.png"}, basviewLoad, cat("LOCKED.SNA", kLocked), true},
      {"basviewUnreadable", "basview", {"MEM.SNA", png, "a.png"}, basviewLoad, cat("MEM.SNA", kUnreadable)},
      {"basviewDirectory", "basview", {"DIR.SNA", png, "a.png"}, basviewLoad, cat("DIR.SNA", kDirectory)},
      {"basviewFullDevice", "basview", {"GAME.SNA", png, "full.png"}, basviewPng, cat("full.png", kFull)},
      {"basviewRefusal", "basview", {"SHORT.SNA", png, "a.png"}, basviewLoad,
       cat("SHORT.SNA", "wrong size: the file holds 100 bytes")},
      {"basviewMissingOfNoFormat", "basview", {"NONE.TXT"}, basviewLoad, cat("NONE.TXT", kNoFile)},
      {"basviewNoFormat", "basview", {"NOTES.TXT"}, basviewLoad, cat("NOTES.TXT", "no format has this extension")},
      {"basviewStandardInputWithoutFormat", "basview", {"-", png, "a.png"}, basviewLoad, needsFormat},
      {"basviewBadFormatName", "basview", {"GAME.SNA", "--format=tap"},
       box(basview::kBasviewBox, "Invalid command line parameters!"), "--format tap: the formats are " + formats},
      {"basviewImageIsInput", "basview", {"GAME.SNA", png, "LINK.SNA"}, basviewPng, cat("LINK.SNA", imageIsInput)},
      {"basviewNoDisplay", "basview", {"GAME.SNA"}, basviewNoDisplay, noDisplay + "the listing as an image"},
      {"basviewNoSdl", "basview", {"GAME.SNA"}, basviewNoDisplay, sdlMissing + "the listing as an image", false,
       StdoutMode::capture, noSdl},

      {"picviewMissing", "picview", {"NONE.SNA", png, "a.png"}, picviewLoad, cat("NONE.SNA", kNoFile)},
      {"picviewLocked", "picview", {"LOCKED.SNA", png, "a.png"}, picviewLoad, cat("LOCKED.SNA", kLocked), true},
      {"picviewUnreadable", "picview", {"MEM.SNA", png, "a.png"}, picviewLoad, cat("MEM.SNA", kUnreadable)},
      {"picviewDirectory", "picview", {"DIR.SNA", png, "a.png"}, picviewLoad, cat("DIR.SNA", kDirectory)},
      {"picviewFullDevice", "picview", {"GAME.SNA", png, "full.png"}, picviewPng, cat("full.png", kFull)},
      {"picviewRefusal", "picview", {"SHORT.SNA", png, "a.png"}, picviewLoad,
       cat("SHORT.SNA", "wrong size: the file holds 100 bytes")},
      {"picviewMissingOfNoFormat", "picview", {"NONE.TXT"}, picviewLoad, cat("NONE.TXT", kNoFile)},
      {"picviewStandardInputWithoutFormat", "picview", {"-"}, picviewLoad, needsFormat},
      {"picviewScaleOutOfRange", "picview", {"GAME.SNA", png, "a.png", "--scale", "9"}, picviewCommandLine,
       "--scale 9: the scale is 1 to 8"},
      {"picviewImageIsInput", "picview", {"GAME.SNA", png, "GAME.SNA"}, picviewPng, cat("GAME.SNA", imageIsInput)},
      {"picviewNoDisplay", "picview", {"GAME.SNA"}, picviewNoDisplay, noDisplay + "the screen as an image"},
      {"picviewNoSdl", "picview", {"GAME.SNA"}, picviewNoDisplay, sdlMissing + "the screen as an image", false,
       StdoutMode::capture, noSdl},

      // The name as typed, with the extension the tool adds.
      {"caslstMissing", "caslst", {"none"}, caslstRead, cat("none.TAP", kNoFile)},
      {"caslstLocked", "caslst", {"LOCKED.TAP"}, caslstRead, cat("LOCKED.TAP", kLocked), true},
      {"caslstUnreadable", "caslst", {"MEM.TAP"}, caslstRead, cat("MEM.TAP", kUnreadable)},
      {"caslstDirectory", "caslst", {"DIR.TAP"}, caslstRead, cat("DIR.TAP", kDirectory)},
      {"caslstFullDevice", "caslst", {"CUT.TAP"}, box(caslst::kCaslstBox, "Cannot write to output file!"),
       cat("standard output", kFull), false, StdoutMode::devFull},
      {"caslstClosedOutput", "caslst", {"CUT.TAP"}, box(caslst::kCaslstBox, "Cannot create output file!"),
       cat("standard output", "Bad file descriptor"), false, StdoutMode::closed},
      {"caslstCutBlock", "caslst", {"CUT.TAP"}, box(caslst::kCaslstBox, "Unexpected end of tape file!"),
       cat("CUT.TAP", "the file ends 1 byte short of the block at offset 4")},
      {"caslstUnknownTzxBlock", "caslst", {"ODD.TZX"}, box(caslst::kCaslstBox, "Unknown block type in TZX file!"),
       cat("ODD.TZX", "unknown TZX block id 0x3F at offset 10")},

      {"repackerMissing", "repacker", {"NONE.SNA"}, repackerLoad, cat("NONE.SNA", kNoFile)},
      {"repackerLocked", "repacker", {"LOCKED.SNA"}, repackerLoad, cat("LOCKED.SNA", kLocked), true},
      {"repackerUnreadable", "repacker", {"MEM.SNA"}, repackerLoad, cat("MEM.SNA", kUnreadable)},
      {"repackerDirectory", "repacker", {"DIR.SNA"}, repackerLoad, cat("DIR.SNA", kDirectory)},
      {"repackerTargetFolderMissing", "repacker", {"GAME.SNA", "none/out"},
       box(repacker::kRepackerBox, "Fehler beim Schreiben von none/out.SEM!"), cat("none/out.SEM", kNoFile)},
      {"repackerFullDevice", "repacker", {"GAME.SNA", "full.sem"},
       "Konvertiere \"JPP\"-Format zu \"SPECEMU\"-Format:\nFehler beim Schreiben von full.sem!\n",
       cat("full.sem", kFull)},
      {"repackerRefusal", "repacker", {"SHORT.SNA"}, repackerLoad,
       cat("SHORT.SNA", "wrong size: the file holds 100 bytes")},
      {"repackerMissingOfNoFormat", "repacker", {"NONE.TXT"}, repackerLoad, cat("NONE.TXT", kNoFile)},
      {"repackerStandardInputWithoutFormat", "repacker", {"-", "out.sem"}, repackerLoad, needsFormat},
      {"repackerBadFormatName", "repacker", {"GAME.SNA", "--format", "tap"}, repackerCommandLine,
       "--format tap: the formats are " + formats},
      {"repackerTargetIsSource", "repacker", {"GAME.SNA", "LINK.SNA"},
       box(repacker::kRepackerBox, "Quelle und Ziel sind dieselbe Datei!"),
       cat("LINK.SNA", "the target is the source file itself; nothing written")},
      {"repackerTargetIsAnotherSnapshot", "repacker", {"GAME.SNA", "OTHER.SCR"},
       box(repacker::kRepackerBox, "Zieldatei OTHER.SCR ist ein Snapshot und bleibt erhalten!"),
       cat("OTHER.SCR", "an existing snapshot that is not a .SEM; nothing written")},
      {"repackerTargetIsASymlinkLoop", "repacker", {"GAME.SNA", "loop1.sem"},
       box(repacker::kRepackerBox, "Fehler beim Schreiben von loop1.sem!"),
       cat("loop1.sem", "Too many levels of symbolic links")},

      {"reelmakeMissing", "reelmake", {"NONE", "out", "n", "0"}, reelmakeRead, cat("NONE", kNoFile)},
      {"reelmakeLocked", "reelmake", {"LOCKED", "out", "n", "0"}, reelmakeRead, cat("LOCKED", kLocked), true},
      {"reelmakeUnreadable", "reelmake", {"MEM", "out", "n", "0"}, reelmakeRead, cat("MEM", kUnreadable)},
      {"reelmakeDirectory", "reelmake", {"DIR", "out", "n", "0"}, reelmakeRead, cat("DIR", kDirectory)},
      {"reelmakeDestinationFolderMissing", "reelmake", {"SRC", "none/out", "n", "0"}, reelmakeWrite,
       cat("none/out.TAP", kNoFile)},
      {"reelmakeDestinationIsADirectory", "reelmake", {"SRC", "DIR.TAP", "n", "0"}, reelmakeWrite,
       cat("DIR.TAP", kDirectory)},
      {"reelmakeFullDevice", "reelmake", {"SRC", "full.tap", "n", "0"}, reelmakeWrite, cat("full.tap", kFull)},
      {"reelmakeDestinationIsSource", "reelmake", {"CODE.BIN", "./CODE.BIN", "n", "0"},
       box(reelmake::kReelmakeBox, "The destination file is the source file!"),
       cat("./CODE.BIN", "the destination is the source file itself; nothing written")},
  };
}

TEST(ReasonLine, comesFirstBeforeTheUnchangedMessageOfEveryToolThatMeetsAFile) {
  const bool root = ::geteuid() == 0;
  for (const ReasonCase& c : reasonCases()) {
    SCOPED_TRACE(c.name);
    if (c.asUserOnly && root) continue;
    TempDir dir;
    prepare(dir);
    RunOptions options;
    options.cwd = dir.path();
    options.unset = {"DISPLAY", "WAYLAND_DISPLAY"};
    options.stdoutMode = c.stdoutMode;
    options.env = c.env;
    const test::RunResult run = runProgram(c.tool, c.args, options);
    EXPECT_NE(run.exitStatus, 0);
    EXPECT_EQ(run.err, c.tool + (": " + c.reason) + "\n" + c.console);
  }
}

// No cause beyond the message: no line.
TEST(ReasonLine, isLeftOutWhereTheMessageTellsItAll) {
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"reelmake", {"SRC"}},                      // Illegal parameter(s)!
      {"reelmake", {"SRC", "out", "n", "x"}},     // Illegal start adress!
      {"caslst", {}},                             // Wrong number of parameters!
      {"basview", {}},                            // Invalid command line parameters!
      {"picview", {"GAME.SNA", "--png"}},         // a long option without its value
      {"repacker", {"GAME.SNA", "a", "b"}},       // Falsche Parameter!
  };
  TempDir dir;
  prepare(dir);
  for (const auto& [tool, args] : cases) {
    SCOPED_TRACE(tool);
    RunOptions options;
    options.cwd = dir.path();
    const test::RunResult run = runProgram(tool, args, options);
    EXPECT_NE(run.exitStatus, 0);
    EXPECT_EQ(run.err.find(std::string(tool) + ": "), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace zx
