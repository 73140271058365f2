// BASVIEW's hot paths: a full page of text and a scroll of the listing window.
#include <benchmark/benchmark.h>

#include "basview/listing_window.h"
#include "basview/text_window.h"
#include "common/memory_display.h"

namespace {

struct Page {
  zx::MemoryDisplay display;
  zx::ListingOptions options;
  zx::TextScreen screen{display, options, {}, {}};
  zx::TextWindow window{1, 1, 80, 42, 1, 0};
  Page() { display.enterMode(zx::DisplayMode::k640x350); }
};

// 80 x 42 cells of varied text, the built-in font, colours changing per row.
void fullPageOfText(benchmark::State& state) {
  Page page;
  zx::Text row;
  for (int i = 0; i < 80; ++i) row.push_back(static_cast<char>(33 + (i * 7) % 94));
  for (auto _ : state) {
    zx::gotoCell(page.window, 1, 1);
    for (int r = 0; r < 42; ++r) {
      zx::CellAttributes a{static_cast<std::uint8_t>(r % 8), static_cast<std::uint8_t>((r + 3) % 8), 0, 0, 0, 0};
      zx::drawText(page.screen, nullptr, row, false, a, page.window);
    }
    benchmark::DoNotOptimize(page.display.pixels().data());
  }
}
BENCHMARK(fullPageOfText)->Unit(benchmark::kMicrosecond);

void scrollFullWidthWindow(benchmark::State& state) {
  Page page;
  for (auto _ : state) {
    zx::scrollUp(page.screen, 1, 1, 80, 42, zx::kScrollAttributes);
    benchmark::DoNotOptimize(page.display.pixels().data());
  }
}
BENCHMARK(scrollFullWidthWindow)->Unit(benchmark::kMicrosecond);

void scrollNarrowWindow(benchmark::State& state) {
  Page page;
  for (auto _ : state) {
    zx::scrollUp(page.screen, 24, 1, 32, 42, zx::kScrollAttributes);
    benchmark::DoNotOptimize(page.display.pixels().data());
  }
}
BENCHMARK(scrollNarrowWindow)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
