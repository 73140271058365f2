#include "common/png_image.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstring>
#include <new>


namespace zx {

namespace {

constexpr int kBitDepth = 4;  // two colour numbers a byte
// Speed over size: runs of equal bytes are what a screen or a listing holds,
// and run-length matching finds them at a fraction of the default's cost.
constexpr int kCompressionLevel = 1;
constexpr int kCompressionStrategy = Z_RLE;
constexpr std::size_t kPaletteSize = 16;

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

void packRow(const std::uint8_t* colours, int width, std::uint8_t* row) {
  for (int x = 0; x + 1 < width; x += 2) *row++ = static_cast<std::uint8_t>(colours[x] << 4 | (colours[x + 1] & 15));
  if (width % 2 != 0) *row = static_cast<std::uint8_t>(colours[width - 1] << 4);
}

// No C++ object is made or destroyed between setjmp and the last libpng call,
// so a longjmp out of libpng skips no destructor.
bool encodeRows(png_structp png, png_infop info, const IndexedImage& image, std::uint8_t* row,
                std::vector<std::uint8_t>& out, const png_color* palette) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, &out, appendBytes, flushNothing);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height),
               kBitDepth, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette, static_cast<int>(kPaletteSize));
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, kCompressionLevel);
  png_set_compression_strategy(png, kCompressionStrategy);
  png_write_info(png, info);
  const std::uint8_t* colours = image.pixels.data();
  for (int y = 0; y < image.height; ++y, colours += image.width) {
    packRow(colours, image.width, row);
    png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

std::array<Rgb8, 16> shownPalette(const FrameBuffer& display) {
  std::array<Rgb8, 16> palette{};
  for (int c = 0; c < 16; ++c) {
    Rgb shown = display.shownColour(c);
    palette[static_cast<std::size_t>(c)] = {eightBitLevel(shown.red), eightBitLevel(shown.green),
                                            eightBitLevel(shown.blue)};
  }
  return palette;
}

bool encodePng(const IndexedImage& image, std::vector<std::uint8_t>& png) {
  png.clear();
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
    return false;
  std::vector<std::uint8_t> row(static_cast<std::size_t>(image.width + 1) / 2);
  png_color palette[kPaletteSize];
  for (std::size_t c = 0; c < kPaletteSize; ++c)
    palette[c] = {image.palette[c].red, image.palette[c].green, image.palette[c].blue};

  png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, quietWarning);
  if (writer == nullptr) return false;
  png_infop info = png_create_info_struct(writer);
  bool ok = info != nullptr && encodeRows(writer, info, image, row.data(), png, palette);
  png_destroy_write_struct(&writer, &info);
  if (!ok) png.clear();
  return ok;
}

}  // namespace zx
