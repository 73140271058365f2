// SPDX-License-Identifier: GPL-3.0-or-later
#include "caslst/listing_settings.h"

#include <cctype>
#include <cstdlib>
#include <string>

namespace zx::caslst {

namespace {

struct CharsetName {
  std::string_view name;
  ListingCharset charset;
};
constexpr CharsetName kCharsetNames[] = {
    {"cp437", ListingCharset::cp437},
    {"1252", ListingCharset::windows1252},
    {"utf-8", ListingCharset::utf8},
};
constexpr std::string_view kCharsetList = "cp437, 1252, utf-8";

// A locale name is language_TERRITORY.codeset@modifier; glibc takes "utf8"
// and "UTF-8" in any case for the codeset.
bool codesetIsUtf8(std::string_view locale) {
  const std::size_t dot = locale.find('.');
  if (dot == std::string_view::npos) return false;
  std::string_view codeset = locale.substr(dot + 1);
  codeset = codeset.substr(0, codeset.find('@'));
  std::string folded;
  for (const char c : codeset)
    if (c != '-' && c != '_') folded.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  return folded == "utf8";
}

}  // namespace

bool localeNamesUtf8(const char* lcAll, const char* lcCtype, const char* lang) {
  for (const char* value : {lcAll, lcCtype, lang})
    if (value != nullptr && *value != '\0') return codesetIsUtf8(value);
  return false;
}

Status readListerSettings(const CommandLine& line, ListerSettings& settings) {
  settings.basText = line.has(kBasOption);
  settings.json = line.has(kJsonOption);
  settings.basic128 = line.has(k128Option);
  settings.utf8Locale = localeNamesUtf8(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"));
  const std::string* name = line.value(kCharsetOption);
  if (name == nullptr) return succeeded();
  for (const CharsetName& row : kCharsetNames) {
    if (*name == row.name) {
      settings.charset = row.charset;
      return succeeded();
    }
  }
  return failed("--" + std::string(kCharsetOption) + " " + *name + ": the character sets are " +
                std::string(kCharsetList));
}

void applyListerSettings(ListerOptions& options, const ListerSettings& settings) {
  options.basText = settings.basText;
  options.json = settings.json && !settings.basText;
  options.keywords = settings.basic128 ? KeywordSet::spectrum128 : KeywordSet::spectrum48;
  if (settings.charset) {
    options.windows = *settings.charset == ListingCharset::windows1252;
    options.utf8 = *settings.charset == ListingCharset::utf8;
  } else if (!options.windows && !options.utf8) {
    options.utf8 = settings.utf8Locale;
  }
}

}  // namespace zx::caslst
