// The viewers' long options: --png FILE and PICVIEW's --scale N.
#pragma once

#include <string>
#include <vector>

namespace zx {

struct ImageRequest {
  bool png = false;
  std::string pngName;  // as typed
  bool scaleGiven = false;
  int scale = 1;        // every picture pixel an N x N square
};

constexpr int kLargestScale = 8;

// Takes every word that begins with two dashes, and its value, out of words,
// so that none of them counts for the option letters. --NAME VALUE and
// --NAME=VALUE both work. False for an unknown long option, one without its
// value, a scale outside 1 to 8, or --scale without --png.
bool takeImageOptions(std::vector<std::string>& words, bool scaleAllowed, ImageRequest& request);

}  // namespace zx
