// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/gif_image.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>

namespace zx {

namespace {

constexpr int kLargestPalette = 256;
// The application extension that makes browsers loop: "NETSCAPE2.0", then
// sub-block 1 with a 16-bit loop count, 0 for ever.
constexpr std::array<GifByteType, 11> kLoopApplication = {'N', 'E', 'T', 'S', 'C', 'A',
                                                          'P', 'E', '2', '.', '0'};
constexpr std::array<GifByteType, 3> kLoopForever = {1, 0, 0};

int writeToVector(GifFileType* file, const GifByteType* bytes, int length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(file->UserData);
  out->insert(out->end(), bytes, bytes + length);
  return length;
}

// A plain loop the compiler turns into wide compares, not a test per pixel.
std::size_t highestIndex(const std::vector<std::uint8_t>& pixels) {
  std::uint8_t highest = 0;
  for (std::uint8_t p : pixels) highest = std::max(highest, p);
  return highest;
}

bool wellFormed(std::span<const IndexedImage> frames) {
  if (frames.empty()) return false;
  const IndexedImage& first = frames.front();
  if (first.width <= 0 || first.height <= 0 || first.palette.empty() || first.palette.size() > kLargestPalette)
    return false;
  return std::all_of(frames.begin(), frames.end(), [&](const IndexedImage& frame) {
    return frame.width == first.width && frame.height == first.height &&
           frame.pixels.size() == static_cast<std::size_t>(first.width) * static_cast<std::size_t>(first.height) &&
           highestIndex(frame.pixels) < first.palette.size();
  });
}

// GIF colour tables come in powers of two; the rest is black.
ColorMapObject* colourMap(const std::vector<Rgb8>& palette) {
  int size = 2;
  while (size < static_cast<int>(palette.size())) size *= 2;
  std::vector<GifColorType> colours(static_cast<std::size_t>(size), GifColorType{0, 0, 0});
  std::transform(palette.begin(), palette.end(), colours.begin(),
                 [](Rgb8 c) { return GifColorType{c.red, c.green, c.blue}; });
  return GifMakeMapObject(size, colours.data());
}

bool putLoop(GifFileType* file) {
  return EGifPutExtensionLeader(file, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
         EGifPutExtensionBlock(file, kLoopApplication.size(), kLoopApplication.data()) == GIF_OK &&
         EGifPutExtensionBlock(file, kLoopForever.size(), kLoopForever.data()) == GIF_OK &&
         EGifPutExtensionTrailer(file) == GIF_OK;
}

// The part of a frame to write: the whole first one; of the others only the
// rectangle around the pixels that differ from the frame before (each frame
// is drawn over the one before), at least one pixel.
struct Area {
  int left = 0, top = 0, width = 0, height = 0;
};

Area changedArea(const IndexedImage& before, const IndexedImage& frame) {
  int left = frame.width, right = -1, top = frame.height, bottom = -1;
  for (int y = 0; y < frame.height; ++y) {
    const std::uint8_t* a = before.row(y);
    const std::uint8_t* b = frame.row(y);
    if (std::equal(a, a + frame.width, b)) continue;
    top = std::min(top, y), bottom = y;
    for (int x = 0; x < frame.width; ++x)
      if (a[x] != b[x]) left = std::min(left, x), right = std::max(right, x);
  }
  if (right < 0) return {0, 0, 1, 1};
  return {left, top, right - left + 1, bottom - top + 1};
}

bool putFrame(GifFileType* file, const IndexedImage& frame, Area area, int delay, int scale, bool animated) {
  if (animated) {
    GraphicsControlBlock control{.DisposalMode = DISPOSE_DO_NOT,
                                 .UserInputFlag = false,
                                 .DelayTime = delay,
                                 .TransparentColor = NO_TRANSPARENT_COLOR};
    std::array<GifByteType, 4> extension{};
    EGifGCBToExtension(&control, extension.data());
    if (EGifPutExtension(file, GRAPHICS_EXT_FUNC_CODE, extension.size(), extension.data()) != GIF_OK) return false;
  }
  const int width = area.width * scale;
  if (EGifPutImageDesc(file, area.left * scale, area.top * scale, width, area.height * scale, false, nullptr) !=
      GIF_OK)
    return false;
  std::vector<GifPixelType> line(static_cast<std::size_t>(width));
  const auto times = static_cast<std::size_t>(scale);
  for (int y = area.top; y < area.top + area.height; ++y) {
    const std::uint8_t* from = frame.row(y) + area.left;
    if (times == 1) std::copy_n(from, width, line.begin());
    else
      for (std::size_t x = 0; x < static_cast<std::size_t>(area.width); ++x)
        std::fill_n(line.begin() + static_cast<std::ptrdiff_t>(x * times), times, from[x]);
    for (int repeat = 0; repeat < scale; ++repeat)
      if (EGifPutLine(file, line.data(), width) != GIF_OK) return false;
  }
  return true;
}

}  // namespace

bool encodeGif(std::span<const IndexedImage> frames, int delayCentiseconds, int scale, std::vector<std::uint8_t>& gif) {
  gif.clear();
  if (scale < 1 || !wellFormed(frames)) return false;
  const IndexedImage& first = frames.front();
  int error = 0;
  GifFileType* file = EGifOpen(&gif, writeToVector, &error);
  if (file == nullptr) return false;
  const bool animated = frames.size() > 1;
  EGifSetGifVersion(file, animated);
  ColorMapObject* map = colourMap(first.palette);
  bool written = map != nullptr &&
                 EGifPutScreenDesc(file, first.width * scale, first.height * scale, map->BitsPerPixel, 0, map) == GIF_OK &&
                 (!animated || putLoop(file));
  for (std::size_t i = 0; i < frames.size() && written; ++i) {
    const Area area = i == 0 ? Area{0, 0, first.width, first.height} : changedArea(frames[i - 1], frames[i]);
    written = putFrame(file, frames[i], area, delayCentiseconds, scale, animated);
  }
  GifFreeMapObject(map);
  if (EGifCloseFile(file, &error) != GIF_OK) written = false;
  if (!written) gif.clear();
  return written;
}

}  // namespace zx
