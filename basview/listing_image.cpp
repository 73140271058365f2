// SPDX-License-Identifier: GPL-3.0-or-later
#include "basview/listing_image.h"

#include <algorithm>

#include "basview/program_drawing.h"

namespace zx::basview {

namespace {

constexpr int kCell = 8;
// About 1600 text rows of 640 pixels.
constexpr std::size_t kLongListingBytes = std::size_t{8} << 20;

class PageStack : public PageSink {
 public:
  explicit PageStack(IndexedImage& image) : image_(image) {}

  void takePage(const IndexedImage& frame, const TextWindow& window) override {
    appendRows(frame, window, window.height());
  }

  // The window's first rows (cells), as the frame holds them now.
  void appendRows(const IndexedImage& frame, const TextWindow& window, int rows) {
    const int x0 = (window.left - 1) * kCell;
    const int y0 = (window.top - 1) * kCell;
    image_.width = window.width() * kCell;
    if (x0 < 0 || x0 + image_.width > frame.width || y0 < 0 || y0 + rows * kCell > frame.height) return;
    // Room for a long listing at once, then doubling: growing copies the
    // listing over, into pages the kernel must map afresh, while room never
    // written costs no memory (a page is mapped when first written).
    const std::size_t needed = image_.pixels.size() + static_cast<std::size_t>(rows * kCell * image_.width);
    if (needed > image_.pixels.capacity())
      image_.pixels.reserve(std::max({needed, 2 * image_.pixels.capacity(), kLongListingBytes}));
    for (int y = y0; y < y0 + rows * kCell; ++y)
      image_.pixels.insert(image_.pixels.end(), frame.row(y) + x0, frame.row(y) + x0 + image_.width);
    image_.height += rows * kCell;
  }

 private:
  IndexedImage& image_;
};

}  // namespace

IndexedImage listingImage(TextScreen& screen, ListingWindow& listing, const SpectrumRam& ram) {
  IndexedImage image;
  PageStack pages(image);
  listing.pageSink = &pages;
  showLines(screen, listing, ram);
  listing.pageSink = nullptr;
  if (listing.lowestRowDrawn >= listing.top)
    pages.appendRows(screen.display.frame(), listing, listing.lowestRowDrawn - listing.top + 1);
  // An empty program still makes a picture: one row of the untouched window.
  if (image.height == 0) pages.appendRows(screen.display.frame(), listing, 1);
  image.width = listing.width() * kCell;
  image.palette = screen.display.frame().palette;
  return image;
}

}  // namespace zx::basview
