// SPDX-License-Identifier: GPL-3.0-or-later
#include "picview/viewer.h"

#include <gtest/gtest.h>

#include <memory>

#include "common/memory_display.h"
#include "common/colours.h"
#include "screen_files.h"
#include "support/snapshot_files.h"
#include "support/temp_dir.h"

namespace zx::picview {
namespace {

using test::RecordingDisplay;
using test::TempDir;

struct OptionCase {
  std::vector<std::string> params;
  bool twoColour, colourAttributes, colourEmulation, storedBorder;
};

TEST(ParseViewerOptions, eachLetterAnywhereTogglesItsFlagOnce) {
  const OptionCase cases[] = {
      {{"a.scr"}, false, true, true, false},
      {{"a.scr", "p"}, true, true, true, false},
      {{"a.scr", "/P"}, true, true, true, false},
      {{"a.scr", "/p"}, true, true, true, false},
      {{"a.scr", "PP"}, true, true, true, false},
      {{"a.scr", "/CA"}, false, false, false, false},
      {{"a.scr", "PAC"}, true, false, false, false},
      {{"a.scr", "/P", "/A", "/C"}, true, false, false, false},
      {{"a.scr", "P", "A", "C"}, true, false, false, false},
      {{"a.scr", " a "}, false, false, true, false},
      {{"a.scr", "xyz", "123"}, false, true, true, false},
      {{"a.scr", "b"}, false, true, true, true},
      {{"a.scr", "/B", "b"}, false, true, true, true},  // found twice, inverted once
      {{"a.scr", "/PB"}, true, true, true, true},
      {{"a.scr", "PACB"}, true, false, false, true},
  };
  for (const OptionCase& c : cases) {
    ViewerOptions options;
    ASSERT_TRUE(parseViewerOptions(c.params, options));
    EXPECT_EQ(options.twoColour, c.twoColour) << c.params.back();
    EXPECT_EQ(options.colourAttributes, c.colourAttributes) << c.params.back();
    EXPECT_EQ(options.colourEmulation, c.colourEmulation) << c.params.back();
    EXPECT_EQ(options.storedBorder, c.storedBorder) << c.params.back();
  }
}

TEST(ParseViewerOptions, noParameterFailsAndTheNameIsCleaned) {
  ViewerOptions options;
  EXPECT_FALSE(parseViewerOptions({}, options));
  ASSERT_TRUE(parseViewerOptions({"my pic.scr"}, options));
  EXPECT_EQ(options.fileName, "MYPIC.SCR");
  EXPECT_EQ(options.format, SnapshotFormat::Scr);
  ASSERT_TRUE(parseViewerOptions({"game.tap"}, options));
  EXPECT_EQ(options.format, std::nullopt);
}

TEST(PictureColours, borderIsBitsThreeToFiveOfBordcrAndAScreenDumpHasNone) {
  struct Case {
    std::uint8_t bordcr;
    std::uint8_t border;
  } cases[] = {{0x38, 7}, {0x07, 0}, {0xC8, 1}, {0xFF, 7}};
  auto snapshot = std::make_unique<Snapshot>();
  snapshot->hasRam = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.bordcr));
    snapshot->ram[kSysBordcr - kRamStart] = c.bordcr;
    snapshot->ram[kSysAttrP - kRamStart] = 0x47;
    EXPECT_EQ(pictureBorder(*snapshot, false), c.border);
    EXPECT_EQ(pictureAttrP(*snapshot), 0x47);
  }
  snapshot->hasRam = false;  // a .SCR: its bytes there are screen, not system variables
  EXPECT_EQ(pictureBorder(*snapshot, false), 0);
  EXPECT_EQ(pictureAttrP(*snapshot), 7);
}

TEST(PictureColours, optionBTakesTheFileBorderWhereTheFileStoresOne) {
  struct Case {
    const char* label;
    bool hasRam;
    std::optional<std::uint8_t> stored;
    bool optionB;
    std::uint8_t border;
  } cases[] = {
      {"stored, no B: BORDCR", true, 5, false, 2},
      {"stored, B: the file's", true, 5, true, 5},
      {"stored black, B", true, 0, true, 0},
      {"none stored, B: BORDCR", true, std::nullopt, true, 2},
      {"screen dump, B: black", false, std::nullopt, true, 0},
  };
  auto snapshot = std::make_unique<Snapshot>();
  snapshot->ram[kSysBordcr - kRamStart] = 2 << 3;  // BORDCR: red
  for (const Case& c : cases) {
    snapshot->hasRam = c.hasRam;
    snapshot->storedBorder = c.stored;
    EXPECT_EQ(pictureBorder(*snapshot, c.optionB), c.border) << c.label;
  }
}

TEST(ErrorBox, holdsBannerMessageBellsAndUsage) {
  const std::string expected =
      "\n"
      "*****************************************\n"
      "* Sinclair ZX SPECTRUM - Screens Viewer *\n"
      "*         for Spectrum-Emulators        *\n"
      "*---------------- V.1.04 ---------------*\n"
      "*  Shows the screen of a screen dump or *\n"
      "*  a snapshot in the Spectrum's colours *\n"
      "*  until a key is pressed.              *\n"
      "*****************************************\n"
      "\n"
      "Cannot load data file!\n"
      "\a\a\n"
      "Usage:  PICVIEW <filename>.<extension> [<options>]\n"
      "\n"
      "Avaiable extensions: *.SCR  *.Z80  *.SNA  *.SP  *.SEM  *.PRG  *.SZX\n"
      "  and the loading screen of a tape or disk:\n"
      "                     *.TAP  *.TZX  *.TRD  *.SCL  *.DSK  *.$C (Hobeta)\n"
      "\n"
      "Options (single letters):\n"
      " P-output for printer\n"
      " A-no colour-attributes\n"
      " C-no colour emulation\n"
      " B-border stored in the file\n"
      " S-the other screen (128K bank 5 or 7, Timex screen 0 or 1)\n"
      " F-no flashing\n"
      "\n"
      " --png FILE     the picture as a PNG image, no window\n"
      "                (- writes it to standard output)\n"
      " --gif FILE     the picture as a GIF image, FLASH flashing\n"
      "                (- writes it to standard output)\n"
      " --scale N      every pixel N x N in the image (1 to 8)\n"
      " --format NAME  the format of the input: scr z80 sna sp sem prg szx\n"
      "                (needed for -, standard input)\n"
      "\n";
  EXPECT_EQ(errorBoxText(kPicviewBox, "Cannot load data file!"), expected);
}

struct ViewerRun {
  int status = -1;
  std::string console;
  int displaysMade = 0;
  std::string title;
};

ViewerRun runWith(const std::vector<std::string>& params, RecordingDisplay& display) {
  ViewerRun run;
  testing::internal::CaptureStderr();
  run.status = runPicview(params, [&](const std::string& title) -> Display* {
    ++run.displaysMade;
    run.title = title;
    return &display;
  });
  run.console = testing::internal::GetCapturedStderr();
  return run;
}

std::string boxWith(std::string_view message) { return errorBoxText(kPicviewBox, message); }

TEST(RunPicview, failuresBeforeTheDisplayNeverAskForIt) {
  TempDir dir;
  dir.write("SHORT.SCR", test::Bytes(6911, 0));
  dir.write("GAME.TXT", test::makeScr(test::machineShowing(test::testPattern())));
  dir.write("GAME.TAP", test::makeScr(test::machineShowing(test::testPattern())));
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{dir.file("MISSING.SCR")}, "No such file or directory"},
      {{dir.file("SHORT.SCR")}, "wrong size: the file holds 6911 bytes"},
      {{dir.file("GAME.TXT")}, "no format has this extension"},
      {{dir.file("GAME.TAP")}, "no screen on this tape"}};
  for (const auto& [params, reason] : cases) {
    RecordingDisplay display;
    ViewerRun run = runWith(params, display);
    EXPECT_EQ(run.status, 1) << params[0];
    EXPECT_EQ(run.console, "picview: " + params[0] + ": " + reason + "\n" + boxWith("Cannot load data file!"))
        << params[0];
    EXPECT_EQ(run.displaysMade, 0) << params[0];
  }
  RecordingDisplay display;
  ViewerRun run = runWith({}, display);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.console, boxWith("Invalid command line parameters!"));
  EXPECT_EQ(run.displaysMade, 0);
}

TEST(RunPicview, driverAndModeFailuresComeAfterTheLoad) {
  TempDir dir;
  dir.write("PIC.SCR", test::makeScr(test::machineShowing(test::testPattern())));
  RecordingDisplay noDriver;
  noDriver.driverReady = false;
  ViewerRun run = runWith({dir.file("pic.scr")}, noDriver);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.console, "picview: no display; --png FILE writes the screen as an image\n" +
                             boxWith("Graphics initialization error!"));
  EXPECT_EQ(run.title, "PICVIEW - " + dir.file("pic.scr"));

  RecordingDisplay noMode;
  noMode.modeAvailable = false;
  run = runWith({dir.file("PIC.SCR")}, noMode);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.console, boxWith("VGA-Mode 640x200x16 is not avaiable!"));
  EXPECT_EQ(noMode.reads, 0);
}

TEST(RunPicview, showsTheScreenInSpectrumColoursUntilOneWholeKey) {
  TempDir dir;
  dir.write("PIC.SCR", test::makeScr(test::machineShowing(test::testPattern())));
  RecordingDisplay display;
  display.pressExtendedKey(72);  // cursor up
  display.pressKey('x');
  ViewerRun run = runWith({dir.file("PIC.SCR")}, display);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.console, "");
  EXPECT_EQ(display.reads, 2);
  EXPECT_EQ(display.keys.size(), 1u);  // the next key is left alone
  EXPECT_FALSE(display.inGraphicsMode);
  EXPECT_EQ(display.shownAtKey, spectrumPalette());
  auto at = [&](int x, int y) { return display.pixelsAtKey[static_cast<std::size_t>(y * 640 + x)]; };
  EXPECT_EQ(at(0, 0), 0);     // a .SCR has a black border
  EXPECT_EQ(at(64, 4), 1);    // cell (0, 0): ink blue on black paper
  EXPECT_EQ(at(66, 4), 0);
  EXPECT_EQ(at(64 + 16 * 9, 4), 9);  // column 9: bright paper 1 -> 9
  EXPECT_EQ(at(79, 12), 1);          // cell (1, 0), its full first pixel line
}

TEST(RunPicview, aBareBitmapShowsAsAfterClsAndAPlus3ScreenAsItsBytes) {
  test::MachineState state = test::machineShowing(test::testPattern());
  // The same bitmap under the attribute CLS leaves: black ink on white paper.
  test::MachineState cleared = state;
  std::fill(cleared.ram.begin() + 6144, cleared.ram.begin() + 6912, 56);
  TempDir dir;
  std::vector<std::uint8_t> bitmap = test::makeScr(state);
  bitmap.resize(6144);
  dir.write("BITMAP.SCR", bitmap);
  dir.write("CLEARED.SCR", test::makeScr(cleared));
  dir.write("PLUS3.SCR", test::makePlus3Scr(state));
  dir.write("PLAIN.SCR", test::makeScr(state));
  auto frame = [&](const char* name) {
    RecordingDisplay display;
    display.pressKey('x');
    ViewerRun run = runWith({dir.file(name)}, display);
    EXPECT_EQ(run.status, 0) << name << ": " << run.console;
    return display.pixelsAtKey;
  };
  const auto plain = frame("PLAIN.SCR");
  const auto cleared6912 = frame("CLEARED.SCR");
  ASSERT_FALSE(plain.empty());
  EXPECT_NE(plain, cleared6912);
  EXPECT_EQ(frame("BITMAP.SCR"), cleared6912);
  EXPECT_EQ(frame("PLUS3.SCR"), plain);
}

TEST(RunPicview, theExampleSzxShowsTheFrameOfTheExampleZ80OfTheSameState) {
  RecordingDisplay fromZ80, fromSzx;
  fromZ80.pressKey('x');
  fromSzx.pressKey('x');
  ViewerRun z80 = runWith({std::string(ZX_EXAMPLES_DIR) + "/DEMO3.Z80"}, fromZ80);
  ViewerRun szx = runWith({std::string(ZX_EXAMPLES_DIR) + "/DEMO.SZX"}, fromSzx);
  ASSERT_EQ(z80.status, 0);
  ASSERT_EQ(szx.status, 0) << szx.console;
  EXPECT_EQ(szx.console, "");
  ASSERT_FALSE(fromSzx.pixelsAtKey.empty());
  EXPECT_EQ(fromSzx.pixelsAtKey, fromZ80.pixelsAtKey);
  EXPECT_EQ(fromSzx.shownAtKey, fromZ80.shownAtKey);
}

TEST(RunPicview, optionCLeavesThePaletteAndOptionAUsesAttrP) {
  TempDir dir;
  dir.write("SHOT.SNA", test::makeSna(test::machineShowing(test::testPattern(), 2, 0x0E)));  // ATTR_P: paper 1, ink 6
  RecordingDisplay display;
  display.pressKey(27);
  ViewerRun run = runWith({dir.file("SHOT.SNA"), "/c", "a"}, display);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(display.shownAtKey.at(8), eightBit(DacColour{21, 21, 21}));
  EXPECT_EQ(display.shownAtKey.at(6), eightBit(DacColour{42, 21, 0}));
  auto at = [&](int x, int y) { return display.pixelsAtKey[static_cast<std::size_t>(y * 640 + x)]; };
  EXPECT_EQ(at(0, 0), 4);    // red border from BORDCR
  EXPECT_EQ(at(64, 4), 6);   // ink 6 of ATTR_P
  EXPECT_EQ(at(66, 4), 1);   // paper 1
  EXPECT_EQ(at(64 + 16 * 9 + 2, 4), 1);
}

TEST(RunPicview, optionBDrawsTheBorderTheFileStoresElseBordcr) {
  TempDir dir;
  test::MachineState machine = test::machineShowing(test::testPattern(), 2);  // BORDCR: red
  machine.border = 5;  // the file's own border: cyan, as a game that OUTs it leaves it
  dir.write("SHOT.SNA", test::makeSna(machine));
  dir.write("SHOT.SEM", test::makeSem(machine));  // stores no border
  const std::uint8_t red = spectrumColourIndex[0][2], cyan = spectrumColourIndex[0][5];
  struct Case {
    const char* file;
    const char* letters;
    std::uint8_t border;  // display colour
  } cases[] = {
      {"SHOT.SNA", "", red},    // from BORDCR
      {"SHOT.SNA", "b", cyan},  // from byte 26
      {"SHOT.SNA", "BB", cyan},
      {"SHOT.SNA", "PB", 0},  // two colours: the border stays black
      {"SHOT.SEM", "B", red},
  };
  for (const Case& c : cases) {
    RecordingDisplay display;
    display.pressKey(' ');
    ViewerRun run = runWith({dir.file(c.file), c.letters}, display);
    ASSERT_EQ(run.status, 0) << c.file << " " << c.letters;
    EXPECT_EQ(display.pixelsAtKey[0], c.border) << c.file << " " << c.letters;
    EXPECT_EQ(display.pixelsAtKey[199 * 640 + 639], c.border) << c.file << " " << c.letters;
  }
}

TEST(RunPicview, aScrWithOptionADrawsWhiteOnBlack) {
  TempDir dir;
  dir.write("PIC.SCR", test::makeScr(test::machineShowing(test::testPattern())));
  RecordingDisplay display;
  display.pressKey('a');
  ViewerRun run = runWith({dir.file("PIC.SCR"), "A"}, display);
  EXPECT_EQ(run.status, 0);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 640; ++x) {
      std::uint8_t c = display.pixelsAtKey[static_cast<std::size_t>(y * 640 + x)];
      ASSERT_TRUE(c == 0 || c == 7) << x << "," << y;
    }
  EXPECT_EQ(display.pixelsAtKey[4 * 640 + 64], 7);
  EXPECT_EQ(display.pixelsAtKey[3 * 640 + 65 + 16 * 9], 0);
}

TEST(RunPicview, aClosedWindowEndsTheWaitAsAUserStop) {
  TempDir dir;
  dir.write("PIC.Z80", test::makeZ80V1(test::machineShowing(test::testPattern(), 5, 7), false));
  RecordingDisplay display;
  display.closed = true;
  ViewerRun run = runWith({dir.file("PIC.Z80"), "p"}, display);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(display.reads, 1);
  auto at = [&](int x, int y) { return display.pixelsAtKey[static_cast<std::size_t>(y * 640 + x)]; };
  EXPECT_EQ(at(0, 0), 0);    // two colours: the cyan border turns black
  EXPECT_EQ(at(64, 4), 15);
  EXPECT_EQ(at(66, 4), 0);
}

}  // namespace
}  // namespace zx::picview
