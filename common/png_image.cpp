// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/png_image.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <bit>
#include <csetjmp>
#include <cstring>
#include <new>
#include <optional>

namespace zx {

namespace {

constexpr std::size_t kLargestPalette = 256;
// Far beyond any picture here; keeps width * scale inside what a row buffer holds.
constexpr long long kLargestSide = 1 << 16;
constexpr int kBitsPerByte = 8;
// Speed over size: runs of equal bytes are what a screen or a listing holds,
// and run-length matching finds them at a fraction of the default's cost.
constexpr int kCompressionLevel = 1;
constexpr int kCompressionStrategy = Z_RLE;

void appendBytes(png_structp png, png_bytep data, std::size_t length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  try {
    out->insert(out->end(), data, data + length);
  } catch (const std::bad_alloc&) {
    png_error(png, "out of memory");
  }
}

void flushNothing(png_structp) {}

// libpng's own handlers print; the caller reports the failure in its own words.
void quietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void quietWarning(png_structp, png_const_charp) {}

// The file's palette: the image's own, or, where the colours the pixels use
// need fewer bits a pixel than the whole palette, those colours alone in the
// image's order (a listing in two colours takes one bit a pixel).
struct FilePalette {
  std::array<std::uint8_t, kLargestPalette> index{};  // image index -> file index
  bool mapped = false;                                // the two differ
  std::vector<png_color> colours;
  int depth = 0;
  int secondColour = -1;  // the image index of file index 1, if any
};

int depthFor(std::size_t colours) { return colours <= 2 ? 1 : colours <= 4 ? 2 : colours <= 16 ? 4 : 8; }

// Which indices the pixels use. A row like the one above it adds none, and
// runs of equal words in a row are looked at once.
std::array<bool, kLargestPalette> usedIndices(const IndexedImage& image) {
  std::array<bool, kLargestPalette> used{};
  const auto width = static_cast<std::size_t>(image.width);
  for (int y = 0; y < image.height; ++y) {
    const std::uint8_t* row = image.row(y);
    if (y > 0 && std::memcmp(row, row - width, width) == 0) continue;
    std::uint64_t previous = 0;
    std::size_t i = 0;
    for (bool first = true; i + sizeof previous <= width; i += sizeof previous, first = false) {
      std::uint64_t word = 0;
      std::memcpy(&word, row + i, sizeof word);
      if (!first && word == previous) continue;
      previous = word;
      for (std::size_t k = 0; k < sizeof word; ++k) used[row[i + k]] = true;
    }
    for (; i < width; ++i) used[row[i]] = true;
  }
  return used;
}

// Nothing when a pixel lies beyond the image's palette.
std::optional<FilePalette> filePalette(const IndexedImage& image) {
  const std::array<bool, kLargestPalette> used = usedIndices(image);
  for (std::size_t c = image.palette.size(); c < kLargestPalette; ++c)
    if (used[c]) return std::nullopt;
  const auto count = static_cast<std::size_t>(std::count(used.begin(), used.end(), true));
  FilePalette file;
  file.mapped = depthFor(count) < depthFor(image.palette.size());
  for (std::size_t c = 0; c < image.palette.size(); ++c) {
    if (file.mapped && !used[c]) continue;
    file.index[c] = static_cast<std::uint8_t>(file.colours.size());
    if (file.colours.size() == 1) file.secondColour = static_cast<int>(c);
    file.colours.push_back({image.palette[c].red, image.palette[c].green, image.palette[c].blue});
  }
  file.depth = depthFor(file.colours.size());
  return file;
}

struct Layout {
  int depth;
  png_uint_32 width;
  png_uint_32 height;
  int scale;
};

// Pixels of kDepth bits from the high bits of a byte down, each through
// index where the file's indices are not the image's; the last byte padded
// with zeros.
template <int kDepth, bool kMapped>
void packPixels(const std::uint8_t* pixels, std::size_t count, const std::uint8_t* index, std::uint8_t* out) {
  constexpr std::size_t kPerByte = kBitsPerByte / kDepth;
  auto at = [&](std::size_t i) -> unsigned { return kMapped ? index[pixels[i]] : pixels[i]; };
  std::size_t i = 0;
  for (; i + kPerByte <= count; i += kPerByte) {
    unsigned byte = 0;
    for (std::size_t k = 0; k < kPerByte; ++k) byte = byte << kDepth | at(i + k);
    *out++ = static_cast<std::uint8_t>(byte);
  }
  if (i == count) return;
  unsigned byte = 0;
  for (std::size_t k = 0; k < kPerByte; ++k) byte = byte << kDepth | (i + k < count ? at(i + k) : 0u);
  *out = static_cast<std::uint8_t>(byte);
}

// One bit a pixel, eight pixels from one word: set where the pixel is the
// image index that file index 1 stands for (none: nothing set). The bytes
// equal to it are the zero bytes of word ^ that index, each found exactly
// without a carry across bytes; the multiply gathers their flags, pixel 0
// into bit 7.
void packOneBit(const std::uint8_t* pixels, std::size_t count, const FilePalette& file, std::uint8_t* out) {
  constexpr std::uint64_t kEveryByte = 0x0101010101010101ULL;
  constexpr std::uint64_t kLowSeven = 0x7F7F7F7F7F7F7F7FULL;
  constexpr std::uint64_t kGather = 0x8040201008040201ULL;
  constexpr unsigned kTopByte = 56;
  constexpr unsigned kFlagBit = 7;
  if (file.secondColour < 0) {
    std::fill_n(out, (count + kBitsPerByte - 1) / kBitsPerByte, std::uint8_t{0});
    return;
  }
  const std::uint64_t set = static_cast<std::uint64_t>(file.secondColour) * kEveryByte;
  std::size_t i = 0;
  for (; i + kBitsPerByte <= count; i += kBitsPerByte) {
    std::uint64_t word = 0;
    std::memcpy(&word, pixels + i, sizeof word);
    const std::uint64_t x = word ^ set;
    const std::uint64_t zero = ~(((x & kLowSeven) + kLowSeven) | x) >> kFlagBit & kEveryByte;
    *out++ = static_cast<std::uint8_t>(zero * kGather >> kTopByte);
  }
  if (i < count) packPixels<1, true>(pixels + i, count - i, file.index.data(), out);
}

template <int kDepth>
void packPixels(const std::uint8_t* pixels, std::size_t count, const FilePalette& file, std::uint8_t* out) {
  if (file.mapped) packPixels<kDepth, true>(pixels, count, file.index.data(), out);
  else packPixels<kDepth, false>(pixels, count, file.index.data(), out);
}

// One image row as a file row: each pixel scale times, by its file index.
// wide holds the row at its scaled width.
void packRow(const std::uint8_t* pixels, int width, const Layout& layout, const FilePalette& file,
             std::uint8_t* wide, std::uint8_t* out) {
  const std::size_t scale = static_cast<std::size_t>(layout.scale);
  if (scale > 1) {
    for (int x = 0; x < width; ++x) std::fill_n(wide + static_cast<std::size_t>(x) * scale, scale, pixels[x]);
    pixels = wide;
  }
  const std::size_t count = static_cast<std::size_t>(width) * scale;
  switch (layout.depth) {
    case 1:
      if constexpr (std::endian::native == std::endian::little) packOneBit(pixels, count, file, out);
      else packPixels<1>(pixels, count, file, out);
      break;
    case 2: packPixels<2>(pixels, count, file, out); break;
    case 4: packPixels<4>(pixels, count, file, out); break;
    default: packPixels<8>(pixels, count, file, out); break;
  }
}

// No C++ object is made or destroyed between setjmp and the last libpng call,
// so a longjmp out of libpng skips no destructor.
bool encodeRows(png_structp png, png_infop info, const IndexedImage& image, const Layout& layout,
                const FilePalette& file, std::uint8_t* wide, std::uint8_t* row, std::vector<std::uint8_t>& out) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, &out, appendBytes, flushNothing);
  png_set_IHDR(png, info, layout.width, layout.height, layout.depth, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, file.colours.data(), static_cast<int>(file.colours.size()));
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, kCompressionLevel);
  png_set_compression_strategy(png, kCompressionStrategy);
  png_write_info(png, info);
  const auto width = static_cast<std::size_t>(image.width);
  for (int y = 0; y < image.height; ++y) {
    // A row like the one above packs as it did.
    if (y == 0 || std::memcmp(image.row(y), image.row(y - 1), width) != 0)
      packRow(image.row(y), image.width, layout, file, wide, row);
    for (int copy = 0; copy < layout.scale; ++copy) png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  return true;
}

bool wellFormed(const IndexedImage& image, int scale) {
  return image.width > 0 && image.height > 0 && scale >= 1 && !image.palette.empty() &&
         static_cast<long long>(image.width) * scale <= kLargestSide &&
         static_cast<long long>(image.height) * scale <= kLargestSide && image.palette.size() <= kLargestPalette &&
         image.pixels.size() == static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
}

}  // namespace

bool encodePng(const IndexedImage& image, int scale, std::vector<std::uint8_t>& png) {
  png.clear();
  if (!wellFormed(image, scale)) return false;
  const std::optional<FilePalette> colours = filePalette(image);
  if (!colours) return false;
  const FilePalette& file = *colours;
  const Layout layout{file.depth, static_cast<png_uint_32>(image.width) * static_cast<png_uint_32>(scale),
                      static_cast<png_uint_32>(image.height) * static_cast<png_uint_32>(scale), scale};
  std::vector<std::uint8_t> wide(layout.width);
  std::vector<std::uint8_t> row((layout.width * static_cast<png_uint_32>(layout.depth) + kBitsPerByte - 1) /
                                kBitsPerByte);

  png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, quietWarning);
  if (writer == nullptr) return false;
  png_infop info = png_create_info_struct(writer);
  bool ok = info != nullptr && encodeRows(writer, info, image, layout, file, wide.data(), row.data(), png);
  png_destroy_write_struct(&writer, &info);
  if (!ok) png.clear();
  return ok;
}

}  // namespace zx
