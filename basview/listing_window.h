// SPDX-License-Identifier: GPL-3.0-or-later
// Paging of the listing, the status row and the waits for a key.
#pragma once

#include <cstdint>
#include <string_view>

#include "basview/text_window.h"

namespace zx::basview {

constexpr std::string_view kPromptText = "(S)croll (N)ew page (Q)uit";
constexpr std::string_view kClosingText = "Ready. Press any key to exit...";
// 46 characters: the title ends one column short of the status row's end.
constexpr std::string_view kTitleText = "ZX SPECTRUM-Program Viewer \x7F zxtools for Linux";

constexpr std::uint8_t kKeyEsc = 27;
constexpr std::int16_t kFullPage = 32767;
constexpr int kBeepHertz = 500;
constexpr int kBeepMilliseconds = 200;

// Bright white on bright black.
constexpr CellAttributes kStatusAttributes{7, 0, 1, 0, 0, 0};
// What a scroll uncovers: display colour 0.
constexpr CellAttributes kScrollAttributes{};

// A wait measured on the time of day, field by field.
class IntervalTimer {
 public:
  void start(Display& clock, std::uint8_t minutes, std::uint8_t seconds, std::uint8_t hundredths);
  // True once the interval has passed; the timer then starts again from now.
  bool expired(Display& clock);
  // How long a sleep may last before expired could turn true.
  int hundredthsLeft(Display& clock) const;

 private:
  TimeOfDay start_{};
  std::uint8_t minutes_ = 0;
  std::uint8_t seconds_ = 0;
  std::uint8_t hundredths_ = 0;
};

// Takes each full page instead of the user: the listing goes on with a new
// page, as after N.
class PageSink {
 public:
  virtual ~PageSink() = default;
  virtual void takePage(const IndexedImage& frame, const TextWindow& window) = 0;
};

class ListingWindow : public TextWindow {
 public:
  // A line feed in its bottom row stays there and calls the page handler.
  ListingWindow(int left, int top, int width, int height, TextWindow& status);

  // The page handler: scroll, or stop for the user at a full page.
  bool onBottomFeed(TextScreen& screen, int left, int top, int width, int height,
                    const CellAttributes& attributes) override;

  std::int16_t linesSincePrompt = kFullPage;  // kFullPage: the next feed stops for the user
  bool quit = false;          // the drawing stops: at the program's end or at the user's word
  bool userStop = false;      // the user asked to stop (Q, Esc): no more prompts or scrolls
  PageSink* pageSink = nullptr;  // set: no prompt, no beep, no key

 private:
  TextWindow& status_;
};

void newPage(ListingWindow& window);
void showTitle(TextScreen& screen, TextWindow& status);
// Shows text at the start of the status row until a key comes, then blanks it.
std::uint8_t showPrompt(TextScreen& screen, TextWindow& status, std::string_view text);
// One key press while the flashing cells flash; Esc once the window is closed.
std::uint8_t waitKey(TextScreen& screen);

}  // namespace zx::basview
