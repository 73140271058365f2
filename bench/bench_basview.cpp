// SPDX-License-Identifier: GPL-3.0-or-later
// BASVIEW's hot paths: a full page of text and a scroll of the listing window;
// and end to end, from the program's start until its window under Xvfb shows
// the first page.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "basview/basview.h"
#include "basview/font.h"
#include "basview/listing_window.h"
#include "basview/text_window.h"
#include "common/memory_display.h"
#include "common/colours.h"
#include "support/snapshot_files.h"
#include "support/temp_dir.h"
#include "support/x_session.h"

namespace {

struct Page {
  zx::MemoryDisplay display;
  zx::basview::ListingOptions options;
  zx::basview::TextScreen screen{display, options, {}};
  zx::basview::TextWindow window{1, 1, 80, 42, {.feed = zx::basview::BottomFeed::stay}};
  Page() { display.enterMode(zx::DisplayMode::k640x350); }
};

// 80 x 42 cells of varied text, the built-in font, colours changing per row.
void fullPageOfText(benchmark::State& state) {
  Page page;
  zx::Text row;
  for (int i = 0; i < 80; ++i) row.push_back(static_cast<char>(33 + (i * 7) % 94));
  for (auto _ : state) {
    zx::basview::gotoCell(page.window, 1, 1);
    for (int r = 0; r < 42; ++r) {
      zx::basview::CellAttributes a{static_cast<std::uint8_t>(r % 8), static_cast<std::uint8_t>((r + 3) % 8), 0, 0, 0, 0};
      zx::basview::drawText(page.screen, nullptr, row, false, a, page.window);
    }
    benchmark::DoNotOptimize(page.display.frame().pixels.data());
  }
}
BENCHMARK(fullPageOfText)->Unit(benchmark::kMicrosecond);

void scrollFullWidthWindow(benchmark::State& state) {
  Page page;
  for (auto _ : state) {
    zx::basview::scrollUp(page.screen, 1, 1, 80, 42, zx::basview::kScrollAttributes);
    benchmark::DoNotOptimize(page.display.frame().pixels.data());
  }
}
BENCHMARK(scrollFullWidthWindow)->Unit(benchmark::kMicrosecond);

void scrollNarrowWindow(benchmark::State& state) {
  Page page;
  for (auto _ : state) {
    zx::basview::scrollUp(page.screen, 24, 1, 32, 42, zx::basview::kScrollAttributes);
    benchmark::DoNotOptimize(page.display.frame().pixels.data());
  }
}
BENCHMARK(scrollNarrowWindow)->Unit(benchmark::kMicrosecond);


// 100 lines PRINT "LINE n", more than the 42 rows of the first page, so its
// prompt shows. Blue ink on white paper: black ink would read as 0, which is
// also what a pixel that cannot be read gives.
std::vector<std::uint8_t> listingSnapshot() {
  std::vector<zx::test::BasicLine> lines;
  for (int n = 1; n <= 100; ++n) {
    zx::test::BasicLine line{static_cast<std::uint16_t>(n * 10), {0xF5}};  // PRINT
    zx::test::appendBasicText(line.body, "\"LINE " + std::to_string(n) + "\"");
    lines.push_back(line);
  }
  zx::test::BasicSetup setup;
  setup.attrP = 7 << 3 | 1;
  zx::test::MachineState state;
  zx::test::putBasicProgram(state.ram, lines, setup);
  state.sp = 0xFF02;
  return zx::test::makeSna(state);
}

// `basview GAME.SNA --png out.png` in the process for a listing of 500 lines
// of mixed BASIC (about 12 pages), with R and without.
void BM_listingToPngFile(benchmark::State& state) {
  std::vector<zx::test::BasicLine> lines;
  for (int n = 1; n <= 500; ++n) {
    zx::test::BasicLine line{static_cast<std::uint16_t>(n * 10), {}};
    if (n % 3 == 0) line.body = {0x10, static_cast<std::uint8_t>(n % 8)};  // INK n mod 8
    line.body.push_back(n % 2 ? 0xF5 : 0xEA);  // PRINT or REM
    zx::test::appendBasicText(line.body, "\"LINE " + std::to_string(n) + " OF THE LISTING\"; ");
    zx::test::appendBasicNumber(line.body, n * 7);
    lines.push_back(line);
  }
  zx::test::MachineState machine;
  zx::test::putBasicProgram(machine.ram, lines, {});
  machine.sp = 0xFF02;
  zx::test::TempDir dir;
  dir.write("GAME.SNA", zx::test::makeSna(machine));
  zx::CommandLine line{{dir.file("GAME.SNA")}, {{"png", dir.file("out.png")}}};
  if (state.range(0)) line.words.push_back("R");
  for (auto _ : state) {
    if (zx::basview::runBasview([]() -> zx::Display* { return nullptr; }, line) != 0) {
      state.SkipWithError("no image written");
      break;
    }
  }
}
BENCHMARK(BM_listingToPngFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The first ink pixel of a built-in glyph drawn at cell (column, row), in
// 640x350 coordinates.
void firstInkPixel(std::uint8_t code, int column, int row, int& x, int& y) {
  const zx::basview::Glyph& glyph = zx::basview::builtinGlyph(code);
  for (int r = 0; r < 8; ++r)
    for (int i = 0; i < 8; ++i)
      if ((glyph[r] >> (7 - i)) & 1) {
        x = (column - 1) * 8 + i, y = (row - 1) * 8 + r;
        return;
      }
}

// The window is mapped only once the first page is drawn; the figure waits
// for the pixels as well: the "1" of line 10 in the top row, and the "(" of
// "(S)croll" at column 1 of the status row (pixel rows 336 to 343).
void BM_firstPageShown(benchmark::State& state) {
  static zx::test::XSession x;
  if (!x.ready()) {
    state.SkipWithError("Xvfb or xdotool is not available");
    return;
  }
  zx::test::TempDir dir;
  dir.write("GAME.SNA", listingSnapshot());
  const std::vector<std::string> args{dir.file("GAME.SNA")}, env{"DISPLAY=" + x.display()};
  int textX = 0, textY = 0, promptX = 0, promptY = 0;
  firstInkPixel('1', 3, 1, textX, textY);  // "  10 PRINT ..."
  firstInkPixel(zx::basview::kPromptText[0], 1, 43, promptX, promptY);
  // Spectrum blue ink, and bright white ink of the status row.
  const std::uint32_t blue = zx::test::eightBit(zx::spectrumDac[1]);
  const std::uint32_t brightWhite = zx::test::eightBit(zx::spectrumDac[15]);
  for (auto _ : state) {
    double seconds = zx::test::secondsUntilShown(x, "basview", args, env, "BASVIEW - ", [&](unsigned long w, int width, int height) {
      const zx::test::ModeToWindow place(width, height, 640, 350);
      return x.pixel(w, place.x(textX), place.y(textY)) == blue &&
             x.pixel(w, place.x(promptX), place.y(promptY)) == brightWhite;
    });
    if (seconds < 0) {
      state.SkipWithError("the first page did not show");
      break;
    }
    state.SetIterationTime(seconds);
  }
}
BENCHMARK(BM_firstPageShown)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
