// SPDX-License-Identifier: GPL-3.0-or-later
// FLASH as it flashes: the GIF's two phases read back by giflib, and the
// window's phase changes by the display's clock.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/memory_display.h"
#include "picview/viewer.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace zx::picview {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A .SCR whose top-left cell has FLASH set: its first pixel line ink 1 in
// the left half, paper 2 in the right.
Bytes flashingScreen(bool flash) {
  Bytes file(6912, 0);
  file[0] = 0xF0;
  file[6144] = static_cast<std::uint8_t>((flash ? 0x80 : 0) | 2 << 3 | 1);
  return file;
}

struct GifFrame {
  int delay = -1;
  std::vector<GifByteType> pixels;
  int width = 0;
  GifByteType at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

struct ReadGif {
  bool ok = false;
  int width = 0, height = 0;
  bool loops = false;  // a NETSCAPE2.0 block with loop count 0
  std::vector<GifFrame> frames;
};

ReadGif readGif(const std::string& path) {
  ReadGif out;
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  if (gif == nullptr) return out;
  if (DGifSlurp(gif) == GIF_OK) {
    out.ok = true;
    out.width = gif->SWidth;
    out.height = gif->SHeight;
    for (int i = 0; i < gif->ImageCount; ++i) {
      // Each frame drawn over the one before, as a browser shows it.
      const SavedImage& image = gif->SavedImages[i];
      GifFrame frame;
      frame.width = out.width;
      frame.pixels = out.frames.empty() ? std::vector<GifByteType>(static_cast<std::size_t>(out.width * out.height), 0)
                                        : out.frames.back().pixels;
      const GifImageDesc& d = image.ImageDesc;
      for (int y = 0; y < d.Height; ++y)
        for (int x = 0; x < d.Width; ++x)
          frame.pixels[static_cast<std::size_t>((d.Top + y) * out.width + d.Left + x)] = image.RasterBits[y * d.Width + x];
      GraphicsControlBlock control;
      if (DGifSavedExtensionToGCB(gif, i, &control) == GIF_OK) frame.delay = control.DelayTime;
      for (int e = 0; e + 1 < image.ExtensionBlockCount; ++e) {
        const ExtensionBlock& block = image.ExtensionBlocks[e];
        const ExtensionBlock& next = image.ExtensionBlocks[e + 1];
        if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
            std::string(reinterpret_cast<char*>(block.Bytes), 11) == "NETSCAPE2.0" && next.ByteCount == 3 &&
            next.Bytes[0] == 1 && next.Bytes[1] == 0 && next.Bytes[2] == 0)
          out.loops = true;
      }
      out.frames.push_back(std::move(frame));
    }
  }
  DGifCloseFile(gif, &error);
  return out;
}

TEST(PicviewGif, theTwoFlashPhasesAlternateEvery32HundredthsForEver) {
  test::TempDir dir;
  dir.write("FLASH.SCR", flashingScreen(true));
  dir.write("STILL.SCR", flashingScreen(false));
  const test::RunResult run = test::runProgram("picview", {"FLASH.SCR", "--gif", "flash.gif", "--scale", "2"},
                                               {.cwd = dir.path(), .unset = {"DISPLAY", "WAYLAND_DISPLAY"}});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const ReadGif gif = readGif(dir.file("flash.gif"));
  ASSERT_TRUE(gif.ok);
  EXPECT_EQ(gif.width, 640);
  EXPECT_EQ(gif.height, 480);
  EXPECT_TRUE(gif.loops);
  ASSERT_EQ(gif.frames.size(), 2u);
  // Display colour numbers: blue 1, red 4 (the PC's order).
  const int x = 2 * 32, y = 2 * 24;
  const GifByteType inks[2] = {1, 4}, papers[2] = {4, 1};
  for (std::size_t phase = 0; phase < 2; ++phase) {
    EXPECT_EQ(gif.frames[phase].delay, 32) << phase;
    EXPECT_EQ(gif.frames[phase].at(x, y), inks[phase]) << phase;
    EXPECT_EQ(gif.frames[phase].at(x + 8, y), papers[phase]) << phase;
    EXPECT_EQ(gif.frames[phase].at(0, 0), 0) << phase;  // the black border
  }

  const test::RunResult still = test::runProgram("picview", {"STILL.SCR", "--gif=-"},
                                                 {.cwd = dir.path(), .unset = {"DISPLAY", "WAYLAND_DISPLAY"}});
  ASSERT_EQ(still.exitStatus, 0) << still.err;
  dir.write("still.gif", still.out);
  const ReadGif one = readGif(dir.file("still.gif"));
  ASSERT_TRUE(one.ok);
  EXPECT_EQ(one.frames.size(), 1u);
  EXPECT_EQ(one.width, 320);
}

// Presses its key after a number of waits; records the top-left pixel of the
// screen at every wait.
class FlashWatch : public MemoryDisplay {
 public:
  void waitForInput(int milliseconds) override {
    shown.push_back(frame().at(64, 4));
    waits.push_back(milliseconds);
    MemoryDisplay::waitForInput(milliseconds);
    if (shown.size() == 5) pressKey(' ');
  }
  std::vector<std::uint8_t> shown;
  std::vector<int> waits;
};

TEST(PicviewFlash, windowFlashCellsChangeEvery32HundredthsAndFStopsThem) {
  test::TempDir dir;
  dir.write("FLASH.SCR", flashingScreen(true));
  const struct {
    const char* letters;
    std::vector<std::uint8_t> shown;
  } cases[] = {{"", {1, 4, 1, 4, 1}}, {"F", {}}};
  for (const auto& c : cases) {
    FlashWatch display;
    if (*c.letters != 0) display.pressKey(' ');
    std::vector<std::string> params{dir.file("FLASH.SCR")};
    if (*c.letters != 0) params.push_back(c.letters);
    EXPECT_EQ(runPicview(params, [&](const std::string&) { return &display; }), 0);
    EXPECT_EQ(display.shown, c.shown) << c.letters;
    for (int wait : display.waits) EXPECT_EQ(wait, 320) << c.letters;
  }
}

}  // namespace
}  // namespace zx::picview
