#include "basview/walker.h"

#include "common/keywords.h"
#include "common/text.h"

namespace zx {

namespace {

constexpr std::uint8_t kSpace = ' ';
constexpr std::uint8_t kColoursOffByte = 7;
constexpr std::size_t kLineNumberWidth = 4;
constexpr std::uint32_t kTopOfMemory = 65535;

// One line's walk; every advance stops the line when it would pass 65535.
class LineWalk {
 public:
  LineWalk(TextScreen& screen, ListingWindow& listing, const SpectrumRam& ram, std::uint16_t& address,
           CellAttributes& attributes, bool& bottomFed)
      : screen_(screen), listing_(listing), ram_(ram), address_(address), attributes_(attributes),
        bottomFed_(bottomFed) {}

  bool run();

 private:
  bool advance(std::uint32_t n) {
    if (address_ + n > kTopOfMemory) return false;
    address_ = static_cast<std::uint16_t>(address_ + n);
    return true;
  }
  void draw(const SpectrumRam* ram, std::string_view text, bool isProgramSpace, const CellAttributes& a) {
    DrawResult r = drawText(screen_, ram, text, isProgramSpace, a, listing_);
    lastWrapped_ = r.wrapped;
    bottomFed_ = bottomFed_ || r.bottomFed;
  }
  void drawCode(std::uint8_t c) { draw(&ram_, Text(1, static_cast<char>(c)), false, attributes_); }
  bool colourCode(std::uint8_t c, std::uint16_t& length);

  TextScreen& screen_;
  ListingWindow& listing_;
  const SpectrumRam& ram_;
  std::uint16_t& address_;
  CellAttributes& attributes_;
  bool& bottomFed_;
  bool lastWrapped_ = false;
};

// Obeys an INK to INVERSE code and its parameter, or shows the code when the
// parameter is out of range (the parameter then follows as a character).
bool LineWalk::colourCode(std::uint8_t c, std::uint16_t& length) {
  if (!advance(1)) return false;
  --length;
  std::uint8_t v = ram_.byte(address_);
  std::uint8_t largest = c == kInkCode || c == kPaperCode ? 7 : 1;
  if (v > largest) {
    drawCode(c);
    return true;
  }
  std::uint8_t on = v == 1 ? 1 : 0;
  switch (c) {
    case kInkCode: attributes_.ink = v; break;
    case kPaperCode: attributes_.paper = v; break;
    case kFlashCode: attributes_.flash = on; break;
    case kBrightCode: attributes_.bright = on; break;
    default: attributes_.inverse = on; break;
  }
  if (!advance(1)) return false;
  --length;
  return true;
}

bool LineWalk::run() {
  bottomFed_ = false;
  // The header must lie in RAM: below 16384 is the ROM, which no snapshot holds.
  if (address_ < kRamStart || address_ + 3u > kTopOfMemory) return false;
  auto number = static_cast<std::uint16_t>(ram_.byte(address_) * 256 + ram_.byte(address_ + 1u));
  advance(2);
  std::uint16_t length = ram_.word(address_);
  advance(2);

  draw(&ram_, numberToText(number, kLineNumberWidth), false, attributes_);
  if (listing_.quit) return false;

  std::uint8_t last = 0;  // not a space
  const ListingOptions& options = screen_.options;
  while (length > 1) {
    std::uint8_t c = ram_.byte(address_);
    if (c == kNumberMarker) {
      if (!advance(kNumberMarkerSize)) return false;
      length = length < kNumberMarkerSize ? 0 : static_cast<std::uint16_t>(length - kNumberMarkerSize);
    } else if (c >= kInkCode && c <= kInverseCode && options.interpretColours) {
      if (!colourCode(c, length)) return false;
    } else if (c >= kInkCode && c <= kInverseCode) {
      drawCode(c);
      if (!advance(1)) return false;
      --length;
    } else if (c == kBackspaceCode || c == kCursorRightCode) {
      if (!options.interpretMovement) drawCode(c);
      else if (c == kBackspaceCode) cursorLeft(listing_);
      if (!advance(1)) return false;
      --length;
    } else {
      Text text = keywordText(c);
      if (takesLeadingBlank(c) && last != kSpace) insertFirstChar(' ', text);
      draw(&ram_, text, c == kSpace, attributes_);
      if (listing_.quit) return false;
      if (!text.empty()) last = static_cast<std::uint8_t>(text.back());
      if (!advance(1)) return false;
      --length;
    }
  }
  if (!advance(1)) return false;
  if (address_ >= ram_.word(kSysVars)) listing_.quit = 1;

  // The rest of the row in the base colours, whatever the quit flag says.
  CellAttributes base = baseAttributes(ram_, options);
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

bool showLine(TextScreen& screen, ListingWindow& listing, const SpectrumRam& ram, std::uint16_t& address,
              CellAttributes& attributes, bool& bottomFed) {
  return LineWalk(screen, listing, ram, address, attributes, bottomFed).run();
}

bool showLines(TextScreen& screen, ListingWindow& listing, const SpectrumRam& ram) {
  CellAttributes attributes = baseAttributes(ram, screen.options);
  std::uint16_t address = ram.word(kSysProg);
  bool goOn = true;
  if (address < ram.word(kSysVars)) {
    bool bottomFed = false;
    do goOn = showLine(screen, listing, ram, address, attributes, bottomFed);
    while (goOn && !listing.quit);
  }
  return goOn;
}

void showProgram(TextScreen& screen, ListingWindow& listing, TextWindow& status, const SpectrumRam& ram) {
  if (showLines(screen, listing, ram)) {
    // Blank the rest of the window; its last feed brings the last page's prompt.
    CellAttributes attributes = baseAttributes(ram, screen.options);
    while (!drawText(screen, nullptr, " ", false, attributes, listing).bottomFed) {
    }
  }
  gotoCell(status, 1, 1);
  drawText(screen, nullptr, kClosingText, false, kStatusAttributes, status);
  waitKey(screen);
}

}  // namespace zx
