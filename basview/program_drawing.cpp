// SPDX-License-Identifier: GPL-3.0-or-later
#include "basview/program_drawing.h"

#include "common/text.h"
#include "spectrum/basic_program.h"

namespace zx::basview {

namespace {

constexpr std::uint8_t kColoursOffByte = 7;
constexpr std::size_t kLineNumberWidth = 4;

// One line's drawing from the decoder's items.
class LineWalk {
 public:
  LineWalk(TextScreen& screen, ListingWindow& listing, const SpectrumRam& ram, const BasicLine& line, bool lastLine,
           CellAttributes& attributes, bool& bottomFed)
      : screen_(screen), listing_(listing), ram_(ram), line_(line), lastLine_(lastLine), attributes_(attributes),
        bottomFed_(bottomFed) {}

  bool run();

 private:
  void draw(const SpectrumRam* ram, std::string_view text, bool isProgramSpace, const CellAttributes& a) {
    DrawResult r = drawText(screen_, ram, text, isProgramSpace, a, listing_);
    lastWrapped_ = r.wrapped;
    bottomFed_ = bottomFed_ || r.bottomFed;
  }
  void drawCode(std::uint8_t c) {
    const char code = static_cast<char>(c);
    draw(&ram_, std::string_view(&code, 1), false, attributes_);
  }
  void obeyColour(std::uint8_t c, std::uint8_t v);
  void control(std::uint8_t c);

  TextScreen& screen_;
  ListingWindow& listing_;
  const SpectrumRam& ram_;
  const BasicLine& line_;
  const bool lastLine_;
  CellAttributes& attributes_;
  bool& bottomFed_;
  bool lastWrapped_ = false;
};

void LineWalk::obeyColour(std::uint8_t c, std::uint8_t v) {
  std::uint8_t on = v == 1 ? 1 : 0;
  switch (c) {
    case kInkCode: attributes_.ink = v; break;
    case kPaperCode: attributes_.paper = v; break;
    case kFlashCode: attributes_.flash = on; break;
    case kBrightCode: attributes_.bright = on; break;
    default: attributes_.inverse = on; break;
  }
}

// A cursor code moves the cursor with option M on; every other control shows its marker.
void LineWalk::control(std::uint8_t c) {
  const bool cursorCode = c == kBackspaceCode || c == kCursorRightCode;
  if (!cursorCode || !screen_.options.interpretMovement) drawCode(c);
  else if (c == kBackspaceCode) cursorLeft(listing_);
}

bool LineWalk::run() {
  bottomFed_ = false;
  draw(&ram_, numberToText(line_.number, kLineNumberWidth), false, attributes_);
  if (listing_.quit) return false;

  for (const BasicItem& item : line_.items) {
    switch (item.kind) {
      case BasicItemKind::characters:
        // One cell at a time: the page handler may stop the listing between any two.
        for (const std::uint8_t byte : item.bytes) {
          const char c = static_cast<char>(byte);
          draw(&ram_, std::string_view(&c, 1), c == ' ', attributes_);
          if (listing_.quit) return false;
        }
        break;
      case BasicItemKind::keyword: {
        std::string text(item.blankBefore ? 1 : 0, ' ');
        text += tokenText(item.code, screen_.options.keywords);
        draw(&ram_, text, false, attributes_);
        if (listing_.quit) return false;
        break;
      }
      case BasicItemKind::colour: obeyColour(item.code, item.parameter); break;
      case BasicItemKind::control: control(item.code); break;
      case BasicItemKind::number: break;  // its digits show in the text
    }
  }
  if (lastLine_) listing_.quit = 1;

  // The rest of the row in the base colours, whatever the quit flag says.
  CellAttributes base = baseAttributes(ram_, screen_.options);
  while (!lastWrapped_) draw(nullptr, " ", false, base);
  return true;
}

}  // namespace

CellAttributes baseAttributes(const SpectrumRam& ram, const ListingOptions& options) {
  std::uint8_t b = options.interpretColours ? ram.byte(kSysAttrP) : kColoursOffByte;
  CellAttributes a;
  a.ink = b & 7;
  a.paper = (b >> 3) & 7;
  a.bright = (b >> 6) & 1;
  a.flash = (b >> 7) & 1;
  a.inverse = 0;
  a.monochrome = options.printerOutput ? 1 : 0;
  return a;
}

bool showLine(TextScreen& screen, ListingWindow& listing, const SpectrumRam& ram, const BasicLine& line,
              bool lastLine, CellAttributes& attributes, bool& bottomFed) {
  return LineWalk(screen, listing, ram, line, lastLine, attributes, bottomFed).run();
}

bool showLines(TextScreen& screen, ListingWindow& listing, const SpectrumRam& ram) {
  CellAttributes attributes = baseAttributes(ram, screen.options);
  const std::uint16_t prog = ram.word(kSysProg);
  const std::uint16_t vars = ram.word(kSysVars);
  bool goOn = true;
  if (prog < vars) {
    // Below 16384 is the ROM, which no snapshot holds.
    goOn = prog >= kRamStart;
    // The program area ends at VARS: a line whose length runs past it ends there.
    const BasicLineRules rules{screen.options.interpretColours, LineEnd::byteAfterText, screen.options.keywords};
    BasicLineDecoder decoder(goOn ? ram.range(prog, vars) : std::span<const std::uint8_t>{}, rules);
    BasicLine line;
    bool bottomFed = false;
    while (goOn && !listing.quit && decoder.next(line))
      goOn = showLine(screen, listing, ram, line, decoder.atEnd(), attributes, bottomFed);
  }
  return goOn;
}

std::uint8_t showProgram(TextScreen& screen, ListingWindow& listing, TextWindow& status, const SpectrumRam& ram) {
  if (showLines(screen, listing, ram)) {
    // Blank the rest of the window; its last feed brings the last page's prompt.
    CellAttributes attributes = baseAttributes(ram, screen.options);
    while (!drawText(screen, nullptr, " ", false, attributes, listing).bottomFed) {
    }
  }
  gotoCell(status, 1, 1);
  drawText(screen, nullptr, kClosingText, false, kStatusAttributes, status);
  return waitKey(screen);
}

}  // namespace zx::basview
