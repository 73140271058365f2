#include "common/image_options.h"

#include <charconv>
#include <string_view>

namespace zx {

namespace {

constexpr std::string_view kLongPrefix = "--";
constexpr std::string_view kPngName = "png";
constexpr std::string_view kScaleName = "scale";

bool isLongOption(std::string_view word) { return word.starts_with(kLongPrefix); }

bool parseScale(std::string_view text, int& scale) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || value < 1 || value > kLargestScale) return false;
  scale = value;
  return true;
}

}  // namespace

bool takeImageOptions(std::vector<std::string>& words, bool scaleAllowed, ImageRequest& request) {
  std::vector<std::string> rest;
  for (std::size_t i = 0; i < words.size(); ++i) {
    std::string_view word = words[i];
    if (!isLongOption(word)) {
      rest.push_back(words[i]);
      continue;
    }
    std::string_view name = word.substr(kLongPrefix.size());
    std::string_view value;
    bool hasValue = false;
    if (std::size_t equals = name.find('='); equals != std::string_view::npos) {
      value = name.substr(equals + 1);
      name = name.substr(0, equals);
      hasValue = true;
    } else if (i + 1 < words.size() && !isLongOption(words[i + 1])) {
      value = words[++i];
      hasValue = true;
    }
    if (!hasValue || value.empty()) return false;
    if (name == kPngName) {
      request.png = true;
      request.pngName = std::string(value);
    } else if (name == kScaleName && scaleAllowed) {
      if (!parseScale(value, request.scale)) return false;
      request.scaleGiven = true;
    } else {
      return false;
    }
  }
  if (request.scaleGiven && !request.png) return false;
  words = std::move(rest);
  return true;
}

}  // namespace zx
