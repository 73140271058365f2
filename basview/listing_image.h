// SPDX-License-Identifier: GPL-3.0-or-later
// BASVIEW's listing as one picture, without a window.
#pragma once

#include "basview/listing_window.h"
#include "basview/text_window.h"
#include "common/indexed_image.h"

namespace zx::basview {

// Draws the whole program as the listing window does, page after page as if N
// were pressed at every full window, and stacks the pages: the window's
// columns, down to the row of the last character drawn. No title, prompt or
// closing message; nothing waits and nothing flashes.
IndexedImage listingImage(TextScreen& screen, ListingWindow& listing, const SpectrumRam& ram);

}  // namespace zx::basview
