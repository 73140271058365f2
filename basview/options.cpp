// SPDX-License-Identifier: GPL-3.0-or-later
#include "basview/options.h"

#include "frame/command_line.h"

namespace zx::basview {

namespace {

constexpr OptionTextRules kOptionText{.separator = '|', .removeBlanks = true};

// Looked for in this order.
constexpr OptionLetter<ListingOptions> kLetters[] = {
    {'S', &ListingOptions::markSpaces},   {'P', &ListingOptions::printerOutput},
    {'C', &ListingOptions::interpretColours}, {'R', &ListingOptions::narrowListing},
    {'U', &ListingOptions::snapshotUdgs}, {'M', &ListingOptions::interpretMovement},
    {'F', &ListingOptions::flashing},     {'E', &ListingOptions::spectrumColours},
};

}  // namespace

ListingOptions parseListingOptions(std::span<const std::string> words) {
  ListingOptions options;
  applyOptionLetters<ListingOptions>(joinOptionWords(words, kOptionText), kLetters, options);
  return options;
}

}  // namespace zx::basview
