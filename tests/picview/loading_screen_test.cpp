// SPDX-License-Identifier: GPL-3.0-or-later
// The screen PICVIEW finds on a tape or a disk, and which screen of a
// snapshot it shows.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "common/colours.h"
#include "disk/disk.h"
#include "picview/displayed_screen.h"
#include "picview/find_screen.h"
#include "picview/viewer.h"
#include "screen_files.h"
#include "support/disk_images.h"
#include "support/snapshot_files.h"
#include "support/temp_dir.h"
#include "support/tzx_blocks.h"
#include "tape/tap.h"

namespace zx::picview {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A screen whose first byte tells it apart from the others of a test.
Bytes screenMarked(std::uint8_t mark, std::size_t size = kScreenBytes) {
  Bytes screen(size, 0);
  screen[0] = mark;
  return screen;
}

void appendHeader(Bytes& tape, std::uint8_t type, std::uint16_t length, std::uint16_t start) {
  const auto body = tape::encodeHeader({.type = type, .name = {'S', 'C', 'R', 'E', 'E', 'N', ' ', ' ', ' ', ' '},
                                        .dataLength = length, .start = start, .programLength = 32768});
  tape::appendBlock(tape, tape::kHeaderFlag, body);
}

void appendData(Bytes& tape, const Bytes& body) { tape::appendBlock(tape, tape::kDataFlag, body); }

std::optional<std::uint8_t> markOfTapeScreen(const Bytes& tape) {
  const std::optional<ScreenBytes> screen = findTapeScreen(tape);
  if (!screen) return std::nullopt;
  return (*screen)[0];
}

TEST(FindScreen, theTapeRuleTakesTheScreenBlockThenAHeaderlessOneElseNone) {
  Bytes screenDollar;  // SAVE "SCREEN" SCREEN$: BYTES 6912 at 16384
  appendHeader(screenDollar, tape::kBytesType, 6912, 16384);
  appendData(screenDollar, screenMarked(1));

  Bytes withLoader;  // code at 32768 first, then a screen with a loader behind it
  appendHeader(withLoader, tape::kBytesType, 6912, 32768);
  appendData(withLoader, screenMarked(9));
  appendHeader(withLoader, tape::kBytesType, 7000, 16384);
  appendData(withLoader, screenMarked(2, 7000));

  Bytes headerless;  // a headed 6912-byte program is no screen; the headerless block is
  appendHeader(headerless, tape::kProgramType, 6912, 0);
  appendData(headerless, screenMarked(9));
  appendData(headerless, screenMarked(8, 6000));
  appendData(headerless, screenMarked(3));

  Bytes headedBeatsHeaderless;
  appendData(headedBeatsHeaderless, screenMarked(9));
  appendHeader(headedBeatsHeaderless, tape::kBytesType, 6912, 16384);
  appendData(headedBeatsHeaderless, screenMarked(4));

  Bytes none;  // a screen header whose block is cut short, code elsewhere
  appendHeader(none, tape::kBytesType, 6912, 16384);
  appendData(none, screenMarked(9, 100));
  appendHeader(none, tape::kBytesType, 6912, 16385);
  appendData(none, screenMarked(9));

  const struct {
    const char* name;
    const Bytes& tape;
    std::optional<std::uint8_t> mark;
  } cases[] = {{"screenDollar", screenDollar, 1},
               {"withLoader", withLoader, 2},
               {"headerless", headerless, 3},
               {"headedBeatsHeaderless", headedBeatsHeaderless, 4},
               {"none", none, std::nullopt},
               {"empty", Bytes{}, std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(markOfTapeScreen(c.tape), c.mark) << c.name;
}

TEST(FindScreen, aDiskGivesItsFirstCodeFileOf6912BytesAt16384) {
  const test::disk::Bytes image = test::disk::trdImage({test::disk::trdosCode("LOADER", 32768, screenMarked(9)),
                                            test::disk::trdosCode("SCREEN", 16384, screenMarked(5)),
                                            test::disk::trdosCode("OTHER", 16384, screenMarked(6))},
                                           "SCREENS");
  const disk::DiskResult read = disk::readTrd(image);
  ASSERT_TRUE(read.ok()) << read.message;
  const std::optional<ScreenBytes> screen = findDiskScreen(read.disk);
  ASSERT_TRUE(screen.has_value());
  EXPECT_EQ((*screen)[0], 5);
  const disk::DiskResult none = disk::readTrd(test::disk::trdImage({test::disk::trdosCode("LOADER", 32768, screenMarked(9))}, "NONE"));
  ASSERT_TRUE(none.ok());
  EXPECT_FALSE(findDiskScreen(none.disk).has_value());
}

// A TZX with a SCREEN$ block whose top-left cell is ink 2 on black, its top-left pixel set.
Bytes tzxWithScreen() {
  namespace tzx = test::tzx;
  Bytes screen(kScreenBytes, 0);
  screen[0] = 0x80;
  screen[kScreenBitmapBytes] = 0x02;
  Bytes file = tzx::fileHeader();
  tzx::add(file, tzx::standardBlock(tzx::blockData(0, tzx::headerBody(3, "SCREEN", 6912, 16384, 32768))));
  tzx::add(file, tzx::standardBlock(tzx::blockData(255, screen)));
  return file;
}

TEST(FindScreen, picviewShowsATapesScreenByItsNameOrItsSignatureInABlackBorder) {
  test::TempDir dir;
  const Bytes tzx = tzxWithScreen();
  for (const char* name : {"GAME.TZX", "GAME.TAP", "GAME.BIN", "GAME"}) {
    dir.write(name, tzx);
    test::RecordingDisplay display;
    display.pressKey(' ');
    EXPECT_EQ(runPicview({dir.file(name)}, [&](const std::string&) { return &display; }), 0) << name;
    ASSERT_EQ(display.pixelsAtKey.size(), 640u * 200u) << name;
    EXPECT_EQ(display.pixelsAtKey[4 * 640 + 64], spectrumColourIndex[0][2]) << name;  // the screen's top-left pixel
    EXPECT_EQ(display.pixelsAtKey[0], spectrumColourIndex[0][0]) << name;             // the border
  }
}

// A 128K snapshot whose bank 5 shows ink 1 and bank 7 ink 2 in the top-left cell.
std::unique_ptr<Snapshot> twoScreens(std::uint8_t last7ffd) {
  auto snapshot = std::make_unique<Snapshot>();
  snapshot->machine = Machine::Spectrum128K;
  snapshot->hasRam = true;
  snapshot->last7ffd = last7ffd;
  for (unsigned bank : {5u, 7u}) {
    std::uint8_t* bytes = snapshot->banks.data() + bank * kBankSize;
    bytes[0] = 0x80;                                          // the top-left pixel
    bytes[kScreenBitmapBytes] = bank == 5 ? 0x01 : 0x02;      // ink 1 or 2 on black
    snapshot->heldBanks = static_cast<std::uint16_t>(snapshot->heldBanks | 1u << bank);
  }
  std::copy_n(snapshot->banks.data() + 5 * kBankSize, kScreenBytes, snapshot->ram.begin());
  return snapshot;
}

TEST(DisplayedScreen, bit3OfThe7ffdValueShowsBank7AndSShowsTheOther) {
  const struct {
    std::uint8_t last7ffd;
    bool otherScreen;
    std::uint8_t ink;  // Spectrum colour of the top-left pixel
  } cases[] = {{0x00, false, 1}, {0x00, true, 2}, {0x08, false, 2}, {0x08, true, 1}, {0x17, false, 1}};
  for (const auto& c : cases) {
    const auto snapshot = twoScreens(c.last7ffd);
    const IndexedImage image = displayedPicture(*snapshot, {}, c.otherScreen);
    EXPECT_EQ(image.at(kBorderWidth, kBorderHeight), spectrumColourIndex[0][c.ink])
        << int(c.last7ffd) << " " << c.otherScreen;
  }
}

TEST(DisplayedScreen, aTimexPortFFValueShowsItsModeAndAUlaPlusPaletteOnlyWhenOn) {
  auto snapshot = std::make_unique<Snapshot>();
  snapshot->machine = Machine::TimexTc2048;
  snapshot->ram[0] = 0x80;                        // screen 0: top-left pixel set
  snapshot->ram[kScreenBitmapBytes] = 0x01;       // screen 0: ink 1
  snapshot->ram[8192] = 0x80;                     // screen 1 / the second area
  snapshot->ram[8192 + kScreenBitmapBytes] = 0x03;  // screen 1: ink 3
  const struct {
    std::optional<std::uint8_t> port;
    bool otherScreen;
    int width;
    std::uint8_t topLeft;
  } cases[] = {
      {std::nullopt, false, kScreenImageWidth, spectrumColourIndex[0][1]},
      {0x00, true, kScreenImageWidth, spectrumColourIndex[0][3]},
      {0x01, false, kScreenImageWidth, spectrumColourIndex[0][3]},
      {0x01, true, kScreenImageWidth, spectrumColourIndex[0][1]},
      // hi-colour: the top-left byte's colour is the second area's first byte, 0x80: ink 0 on paper 0
      {0x02, false, kScreenImageWidth, spectrumColourIndex[0][0]},
      // hi-res, colour bits 001: bright blue ink
      {0x0E, false, kHiResImageWidth, spectrumColourIndex[1][1]},
  };
  for (const auto& c : cases) {
    snapshot->timexScld = c.port;
    const IndexedImage image = displayedPicture(*snapshot, {}, c.otherScreen);
    EXPECT_EQ(image.width, c.width);
    EXPECT_EQ(image.at(c.width == kHiResImageWidth ? kHiResBorderWidth : kBorderWidth, kBorderHeight), c.topLeft);
  }
  snapshot->timexScld.reset();
  snapshot->ulaPlus = UlaPlusPalette{.enabled = false};
  EXPECT_EQ(displayedPicture(*snapshot, {}, false).palette.size(), 16u);
  snapshot->ulaPlus->enabled = true;
  const IndexedImage ulaPlus = displayedPicture(*snapshot, {}, false);
  EXPECT_EQ(ulaPlus.palette.size(), 64u);
  EXPECT_EQ(ulaPlus.at(kBorderWidth, kBorderHeight), 1);  // ink 1 of the first set
}

// What the window shows for a file: the top-left screen pixel's colour number
// and the palette's size.
struct Shown {
  std::uint8_t topLeft = 0xFF;
  std::size_t colours = 0;
  Rgb8 topLeftColour{};
};

Shown shownFor(const test::TempDir& dir, const char* name, const Bytes& file, const char* letters = "") {
  dir.write(name, file);
  test::RecordingDisplay display;
  display.pressKey(' ');
  std::vector<std::string> params{dir.file(name)};
  if (*letters != 0) params.push_back(letters);
  EXPECT_EQ(runPicview(params, [&](const std::string&) { return &display; }), 0) << name;
  if (display.pixelsAtKey.size() != 640u * 200u) return {};
  const std::uint8_t index = display.pixelsAtKey[4 * 640 + 64];
  return {index, display.shownAtKey.size(), display.shownAtKey.at(index)};
}

TEST(DisplayedScreen, anSzxShowsBank7ByItsSpcrAndItsPaletteByItsPltt) {
  test::TempDir dir;
  const test::MachineState state = test::machineShowing(test::testPattern());
  // 128K (machine id 2): bank 7 is filled with 0x67, its top-left pixel paper: bright green.
  const Bytes shadow = test::makeSzx(state, 2, 0x08);
  const Shown bank7 = shownFor(dir, "SHADOW.SZX", shadow);
  EXPECT_EQ(bank7.topLeft, spectrumColourIndex[1][4]);
  EXPECT_EQ(shownFor(dir, "SHADOW.SZX", shadow, "S").topLeft, spectrumColourIndex[0][1]);
  EXPECT_EQ(shownFor(dir, "NORMAL.SZX", test::makeSzx(state, 2, 0x00)).topLeft, spectrumColourIndex[0][1]);

  for (std::uint8_t flags : {0, 1}) {
    Bytes file = test::makeSzx(state, 1);
    Bytes pltt{flags, 0};
    for (unsigned n = 0; n < 64; ++n) pltt.push_back(static_cast<std::uint8_t>(n == 1 ? 0x1C : n));
    test::appendSzxBlock(file, "PLTT", pltt);
    const Shown shown = shownFor(dir, "ULAPLUS.SZX", file);
    EXPECT_EQ(shown.colours, flags ? 64u : 16u);
    if (flags) {
      EXPECT_EQ(shown.topLeftColour, (Rgb8{255, 0, 0}));  // ink 1 of the first set: entry 1, red
    }
  }
}

TEST(DisplayedScreen, aTimexZ80ShowsTheModeItsPortFFByteSets) {
  test::TempDir dir;
  // TC2048 (hardware mode 14), its RAM as a 48K's.
  Bytes file = test::makeZ80Family(test::machineShowing(test::testPattern()), 14, false, 0, 0, false,
                                   {{5, 2, 0}, 1 << 5 | 1 << 2 | 1});
  constexpr std::size_t kPortFF = 36;
  const struct {
    std::uint8_t port;
    std::uint8_t topLeft;
  } cases[] = {{0x00, spectrumColourIndex[0][1]},   // screen 0: the pattern's blue ink
               {0x0E, spectrumColourIndex[1][1]}};  // hi-res, ink 1: bright blue
  for (const auto& c : cases) {
    file[kPortFF] = c.port;
    EXPECT_EQ(shownFor(dir, "TIMEX.Z80", file).topLeft, c.topLeft) << int(c.port);
  }
}

}  // namespace
}  // namespace zx::picview
