// SPDX-License-Identifier: GPL-3.0-or-later
#include "picview/displayed_screen.h"

namespace zx::picview {

namespace {

constexpr std::uint8_t kShadowScreenBit = 0x08;  // port 7FFD: the ULA shows bank 7
constexpr unsigned kNormalScreenBank = 5;
constexpr unsigned kShadowScreenBank = 7;
// Port FF, bits 0 to 2.
constexpr std::uint8_t kTimexModeBits = 7;
constexpr std::uint8_t kTimexSecondScreen = 1;
constexpr std::uint8_t kTimexHiColour = 2;
constexpr std::uint8_t kTimexHiRes = 6;
constexpr unsigned kHiResInkShift = 3;
constexpr std::size_t kTimexSecondArea = 24576 - kRamStart;

using Bitmap = std::span<const std::uint8_t, kScreenBitmapBytes>;

IndexedImage timexPicture(const Snapshot& snapshot, const ScreenColours& colours, bool otherScreen) {
  const std::uint8_t port = *snapshot.timexScld;
  const Bitmap first(snapshot.ram.data(), kScreenBitmapBytes);
  const Bitmap second(snapshot.ram.data() + kTimexSecondArea, kScreenBitmapBytes);
  switch (port & kTimexModeBits) {
    case kTimexHiColour: return renderTimexScreen({.mode = TimexMode::hiColour, .first = first, .second = second}, colours);
    case kTimexHiRes:
      return renderTimexScreen({.mode = TimexMode::hiRes,
                                .first = first,
                                .second = second,
                                .hiResInk = static_cast<std::uint8_t>(port >> kHiResInkShift)},
                               colours);
    default: break;
  }
  const bool secondShown = ((port & kTimexModeBits) == kTimexSecondScreen) != otherScreen;
  return renderScreen(ScreenBytes(snapshot.ram.data() + (secondShown ? kTimexSecondArea : 0), kScreenBytes), colours);
}

}  // namespace

IndexedImage displayedPicture(const Snapshot& snapshot, ScreenColours colours, bool otherScreen) {
  colours.ulaPlus = snapshot.ulaPlus && snapshot.ulaPlus->enabled ? &snapshot.ulaPlus->registers : nullptr;
  if (snapshot.timexScld) return timexPicture(snapshot, colours, otherScreen);
  if (pagesBy7ffd(snapshot.machine)) {
    const bool shadow = ((snapshot.last7ffd & kShadowScreenBit) != 0) != otherScreen;
    const std::span<const std::uint8_t> bank = bankBytes(snapshot, shadow ? kShadowScreenBank : kNormalScreenBank);
    if (bank.size() >= kScreenBytes) return renderScreen(ScreenBytes(bank.data(), kScreenBytes), colours);
  }
  return renderScreen(ScreenBytes(snapshot.ram.data(), kScreenBytes), colours);
}

}  // namespace zx::picview
