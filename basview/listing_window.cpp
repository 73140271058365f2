// SPDX-License-Identifier: GPL-3.0-or-later
#include "basview/listing_window.h"

#include <algorithm>

#include "common/text.h"

namespace zx::basview {

namespace {

constexpr std::uint8_t kFlashMinutes = 0;
constexpr std::uint8_t kFlashSeconds = 0;
constexpr std::uint8_t kFlashHundredths = 50;

struct Elapsed {
  int hours, minutes, seconds, hundredths;
};

// Field by field from the hundredths upward, with borrows.
Elapsed elapsedSince(const TimeOfDay& start, const TimeOfDay& now) {
  Elapsed e{now.hour - start.hour, now.minute - start.minute, now.second - start.second,
            now.hundredth - start.hundredth};
  if (e.hundredths < 0) e.hundredths += 100, --e.seconds;
  if (e.seconds < 0) e.seconds += 60, --e.minutes;
  if (e.minutes < 0) e.minutes += 60, --e.hours;
  if (e.hours < 0) e.hours += 24;
  return e;
}

char capital(std::uint8_t key) {
  return key >= 'a' && key <= 'z' ? static_cast<char>(key - 'a' + 'A') : static_cast<char>(key);
}

}  // namespace

void IntervalTimer::start(Display& clock, std::uint8_t minutes, std::uint8_t seconds, std::uint8_t hundredths) {
  minutes_ = minutes, seconds_ = seconds, hundredths_ = hundredths;
  start_ = clock.timeOfDay();
}

bool IntervalTimer::expired(Display& clock) {
  Elapsed e = elapsedSince(start_, clock.timeOfDay());
  bool done = e.hours != 0 ||
              (e.minutes >= minutes_ && e.seconds >= seconds_ && e.hundredths >= hundredths_);
  if (done) start_ = clock.timeOfDay();
  return done;
}

int IntervalTimer::hundredthsLeft(Display& clock) const {
  Elapsed e = elapsedSince(start_, clock.timeOfDay());
  if (e.hours != 0) return 0;
  if (e.minutes < minutes_ || e.seconds < seconds_) {
    int total = ((minutes_ - e.minutes) * 60 + seconds_ - e.seconds) * 100 + hundredths_ - e.hundredths;
    return std::max(total, 1);
  }
  return std::max(hundredths_ - e.hundredths, 0);
}

ListingWindow::ListingWindow(int left, int top, int width, int height, TextWindow& status)
    : TextWindow(left, top, width, height, {.feed = BottomFeed::stay, .hookOn = true}),
      status_(status) {}

bool ListingWindow::onBottomFeed(TextScreen& screen, int left, int top, int width, int height,
                                 const CellAttributes&) {
  if (linesSincePrompt >= height) {
    if (pageSink != nullptr) {
      pageSink->takePage(screen.display.frame(), *this);
      newPage(*this);
      return false;
    }
    if (screen.options.printerOutput) {
      if (!screen.display.closeRequested()) screen.display.tone(kBeepHertz, kBeepMilliseconds);
      if (waitKey(screen) == kKeyEsc) {
        quit = true;
        userStop = true;
      } else {
        newPage(*this);
      }
      return false;
    }
    if (userStop) return false;
    char key = capital(showPrompt(screen, status_, kPromptText));
    linesSincePrompt = 0;
    if (key == 'Q' || key == static_cast<char>(kKeyEsc)) {
      quit = true;
      userStop = true;
    } else if (key == 'N') {
      newPage(*this);
    } else {
      scrollUp(screen, left, top, width, height, kScrollAttributes);
      ++linesSincePrompt;
    }
    return false;
  }
  if (!userStop) {
    scrollUp(screen, left, top, width, height, kScrollAttributes);
    ++linesSincePrompt;
  }
  return false;
}

void newPage(ListingWindow& window) {
  window.linesSincePrompt = kFullPage;
  window.lowestRowDrawn = 0;
  gotoCell(window, 1, 1);
}

void showTitle(TextScreen& screen, TextWindow& status) {
  gotoCell(status, status.width() - static_cast<int>(kTitleText.size()), 1);
  drawText(screen, nullptr, kTitleText, false, kStatusAttributes, status);
}

std::uint8_t showPrompt(TextScreen& screen, TextWindow& status, std::string_view text) {
  gotoCell(status, 1, 1);
  drawText(screen, nullptr, text, false, kStatusAttributes, status);
  std::uint8_t key = waitKey(screen);
  gotoCell(status, 1, 1);
  drawText(screen, nullptr, spaceString(text.size()), false, kStatusAttributes, status);
  return key;
}

std::uint8_t waitKey(TextScreen& screen) {
  Display& display = screen.display;
  IntervalTimer timer;
  timer.start(display, kFlashMinutes, kFlashSeconds, kFlashHundredths);
  std::uint8_t key = 0;
  for (;;) {
    if (display.closeRequested()) {
      key = kKeyEsc;
      break;
    }
    if (timer.expired(display)) screen.flash.toggle(display.frame());
    if (display.keyWaiting()) {
      key = display.readKey();
      if (key != 0) break;
      continue;
    }
    display.waitForInput(timer.hundredthsLeft(display) * 10);
  }
  if (screen.flash.phase() == 1) screen.flash.toggle(display.frame());
  return key;
}

}  // namespace zx::basview
