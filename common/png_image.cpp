#include "common/png_image.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <new>

namespace zx {

namespace {

constexpr int kSmallDepth = 4;  // two pixels a byte while 16 colours suffice
constexpr int kLargeDepth = 8;
constexpr std::size_t kSmallPaletteSize = 16;
constexpr std::size_t kLargestPalette = 256;
// Far beyond any picture here; keeps width * scale inside what a row buffer holds.
constexpr long long kLargestSide = 1 << 16;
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

// One image row as a file row: each pixel scale times, then two a byte at
// the small depth. wide holds the row at its scaled width.
void packRow(const std::uint8_t* pixels, int width, int scale, int depth, std::uint8_t* wide, std::uint8_t* out) {
  const std::uint8_t* scaled = pixels;
  std::size_t count = static_cast<std::size_t>(width);
  if (scale > 1) {
    for (int x = 0; x < width; ++x) std::fill_n(wide + static_cast<std::size_t>(x) * static_cast<std::size_t>(scale), scale, pixels[x]);
    scaled = wide;
    count *= static_cast<std::size_t>(scale);
  }
  if (depth == kLargeDepth) {
    std::copy_n(scaled, count, out);
    return;
  }
  for (std::size_t i = 0; i + 1 < count; i += 2) *out++ = static_cast<std::uint8_t>(scaled[i] << 4 | scaled[i + 1]);
  if (count % 2 != 0) *out = static_cast<std::uint8_t>(scaled[count - 1] << 4);
}

struct Layout {
  int depth;
  png_uint_32 width;
  png_uint_32 height;
  int scale;
};

// No C++ object is made or destroyed between setjmp and the last libpng call,
// so a longjmp out of libpng skips no destructor.
bool encodeRows(png_structp png, png_infop info, const IndexedImage& image, const Layout& layout,
                const png_color* palette, std::uint8_t* wide, std::uint8_t* row, std::vector<std::uint8_t>& out) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, &out, appendBytes, flushNothing);
  png_set_IHDR(png, info, layout.width, layout.height, layout.depth, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette, static_cast<int>(image.palette.size()));
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, kCompressionLevel);
  png_set_compression_strategy(png, kCompressionStrategy);
  png_write_info(png, info);
  for (int y = 0; y < image.height; ++y) {
    packRow(image.row(y), image.width, layout.scale, layout.depth, wide, row);
    for (int copy = 0; copy < layout.scale; ++copy) png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  return true;
}

bool wellFormed(const IndexedImage& image, int scale) {
  if (image.width <= 0 || image.height <= 0 || scale < 1 || image.palette.empty() ||
      static_cast<long long>(image.width) * scale > kLargestSide ||
      static_cast<long long>(image.height) * scale > kLargestSide ||
      image.palette.size() > kLargestPalette ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
    return false;
  const std::uint8_t highest = *std::max_element(image.pixels.begin(), image.pixels.end());
  return highest < image.palette.size();
}

}  // namespace

bool encodePng(const IndexedImage& image, int scale, std::vector<std::uint8_t>& png) {
  png.clear();
  if (!wellFormed(image, scale)) return false;
  const Layout layout{image.palette.size() <= kSmallPaletteSize ? kSmallDepth : kLargeDepth,
                      static_cast<png_uint_32>(image.width) * static_cast<png_uint_32>(scale),
                      static_cast<png_uint_32>(image.height) * static_cast<png_uint_32>(scale), scale};
  std::vector<std::uint8_t> wide(scale > 1 ? layout.width : 0);
  std::vector<std::uint8_t> row((layout.width * static_cast<png_uint_32>(layout.depth) + 7) / 8);
  std::vector<png_color> palette;
  for (const Rgb8& c : image.palette) palette.push_back({c.red, c.green, c.blue});

  png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, quietWarning);
  if (writer == nullptr) return false;
  png_infop info = png_create_info_struct(writer);
  bool ok = info != nullptr && encodeRows(writer, info, image, layout, palette.data(), wide.data(), row.data(), png);
  png_destroy_write_struct(&writer, &info);
  if (!ok) png.clear();
  return ok;
}

FileStatus writePngFile(std::string_view name, const IndexedImage& image, int scale) {
  std::vector<std::uint8_t> png;
  if (!encodePng(image, scale, png)) return {};
  return writeFileAtomic(name, png.data(), png.size());
}

}  // namespace zx
