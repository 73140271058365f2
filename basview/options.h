// SPDX-License-Identifier: GPL-3.0-or-later
// BASVIEW's eight option letters.
#pragma once

#include <span>
#include <string>

#include "spectrum/keywords.h"

namespace zx::basview {

struct ListingOptions {
  bool markSpaces = false;         // S: a mark under each space of the program text
  bool printerOutput = false;      // P: bright white on black, a beep per page
  bool interpretColours = true;    // C: colour codes obeyed, ATTR_P the start colours
  bool narrowListing = false;      // R: a 32-column listing band
  bool snapshotUdgs = false;       // U: user-defined graphics from the snapshot
  bool interpretMovement = true;   // M: backspace and cursor-right obeyed
  bool flashing = true;            // F: FLASH cells flash while a key is awaited
  bool spectrumColours = true;     // E: the Spectrum palette for the run
  KeywordSet keywords = KeywordSet::spectrum48;  // not a letter: the snapshot's BASIC
};

// The words after the file name, joined with "|" (at most 255 characters),
// blanks removed and upper-cased; each letter found inverts its setting once.
ListingOptions parseListingOptions(std::span<const std::string> words);

}  // namespace zx::basview
