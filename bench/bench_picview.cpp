// SPDX-License-Identifier: GPL-3.0-or-later
// The screen renderer, a PNG of a snapshot's screen, and picview
// end to end: from the program's start until its window under Xvfb shows the
// finished picture.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "common/gif_image.h"
#include "common/png_image.h"
#include "picview/viewer.h"
#include "screen/screen_image.h"
#include "support/snapshot_files.h"
#include "support/temp_dir.h"
#include "support/x_session.h"

namespace {

std::vector<std::uint8_t> busyScreen() {
  std::vector<std::uint8_t> screen(6912);
  for (std::size_t i = 0; i < 6144; ++i) screen[i] = static_cast<std::uint8_t>(i * 37 + i / 256);
  for (std::size_t i = 6144; i < 6912; ++i) screen[i] = static_cast<std::uint8_t>(i * 13);
  return screen;
}

void BM_renderScreen(benchmark::State& state) {
  std::vector<std::uint8_t> screen = busyScreen();
  for (auto _ : state) {
    zx::IndexedImage image = zx::renderScreen(zx::ScreenBytes(screen.data(), zx::kScreenBytes), {.border = 2});
    benchmark::DoNotOptimize(image.pixels.data());
  }
}
BENCHMARK(BM_renderScreen)->Unit(benchmark::kMicrosecond);

// The 320x240 image of the screen encoded, at scale 1 and 8.
void BM_encodeScreenPng(benchmark::State& state) {
  std::vector<std::uint8_t> screen = busyScreen();
  const zx::IndexedImage image = zx::renderScreen(zx::ScreenBytes(screen.data(), zx::kScreenBytes), {.border = 2});
  std::vector<std::uint8_t> png;
  for (auto _ : state) {
    zx::encodePng(image, static_cast<int>(state.range(0)), png);
    benchmark::DoNotOptimize(png.data());
  }
  state.counters["bytes"] = static_cast<double>(png.size());
}
BENCHMARK(BM_encodeScreenPng)->Arg(1)->Arg(8)->Unit(benchmark::kMicrosecond);

// The two FLASH phases of the same screen as an animated GIF, at scale 1.
void BM_encodeScreenGif(benchmark::State& state) {
  std::vector<std::uint8_t> screen = busyScreen();
  const zx::ScreenBytes bytes(screen.data(), zx::kScreenBytes);
  const std::vector<zx::IndexedImage> phases{zx::renderScreen(bytes, {.border = 2}),
                                             zx::renderScreen(bytes, {.border = 2, .flashPhase = true})};
  std::vector<std::uint8_t> gif;
  for (auto _ : state) {
    zx::encodeGif(phases, 32, 1, gif);
    benchmark::DoNotOptimize(gif.data());
  }
  state.counters["bytes"] = static_cast<double>(gif.size());
}
BENCHMARK(BM_encodeScreenGif)->Unit(benchmark::kMicrosecond);

// The whole run of `picview GAME.SNA --png out.png` in the process: the 48K
// snapshot loaded, rendered, encoded and written beside it.
void BM_snapshotToPngFile(benchmark::State& state) {
  zx::test::MachineState machine = zx::test::sampleState(7);
  zx::test::TempDir dir;
  dir.write("GAME.SNA", zx::test::makeSna(machine));
  const zx::CommandLine line{{dir.file("GAME.SNA")}, {{"png", dir.file("out.png")}}};
  for (auto _ : state) {
    int status = zx::picview::runPicview(line, [](const std::string&) -> zx::Display* { return nullptr; });
    if (status != 0) {
      state.SkipWithError("no image written");
      break;
    }
  }
}
BENCHMARK(BM_snapshotToPngFile)->Unit(benchmark::kMicrosecond);

// Yellow paper everywhere but a cyan last cell: both show only once the
// whole picture is on the screen.
void BM_windowShowsPicture(benchmark::State& state) {
  static zx::test::XSession x;
  if (!x.ready()) {
    state.SkipWithError("Xvfb or xdotool is not available");
    return;
  }
  std::vector<std::uint8_t> screen(6912, 0);
  for (std::size_t i = 6144; i < 6912; ++i) screen[i] = 6 << 3;
  screen[6911] = 5 << 3;
  zx::test::TempDir dir;
  dir.write("PIC.SCR", screen);
  const std::vector<std::string> args{dir.file("PIC.SCR")}, env{"DISPLAY=" + x.display()};
  // Spectrum yellow (52,52,0) and cyan (0,53,53) on the 8-bit screen.
  const unsigned long yellow = 0xD3D300, cyan = 0x00D7D7;
  for (auto _ : state) {
    double seconds = zx::test::secondsUntilShown(x, "picview", args, env, "PICVIEW - ", [&](unsigned long w, int width, int height) {
      // Top-left cell and bottom-right cell of the 512x192 picture area.
      int x1 = (63 + 4) * width / 640, y1 = (3 + 4) * height / 200;
      int x2 = (574 - 4) * width / 640, y2 = (194 - 4) * height / 200;
      return x.pixel(w, x1, y1) == yellow && x.pixel(w, x2, y2) == cyan;
    });
    if (seconds < 0) {
      state.SkipWithError("the picture did not show");
      break;
    }
    state.SetIterationTime(seconds);
  }
}
BENCHMARK(BM_windowShowsPicture)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
