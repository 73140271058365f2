#include "basview/options.h"

#include "common/text.h"

namespace zx {

ListingOptions parseListingOptions(std::span<const std::string> words) {
  Text joined;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) appendChar(joined, '|');
    appendText(joined, words[i]);
  }
  removeSpaces(joined);
  upperCase(joined);

  ListingOptions options;
  auto invertWhenGiven = [&joined](char letter, bool& setting) {
    if (charPosition(letter, joined) != 0) setting = !setting;
  };
  invertWhenGiven('S', options.markSpaces);
  invertWhenGiven('P', options.printerOutput);
  invertWhenGiven('C', options.interpretColours);
  invertWhenGiven('R', options.narrowListing);
  invertWhenGiven('U', options.snapshotUdgs);
  invertWhenGiven('M', options.interpretMovement);
  invertWhenGiven('F', options.flashing);
  invertWhenGiven('E', options.spectrumColours);
  return options;
}

}  // namespace zx
