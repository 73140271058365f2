// SPDX-License-Identifier: GPL-3.0-or-later
// What the long options and the locale add to CASLST's option letters.
#pragma once

#include <optional>
#include <string_view>

#include "caslst/lister_state.h"
#include "common/status.h"
#include "frame/command_line.h"

namespace zx::caslst {

enum class ListingCharset : std::uint8_t { cp437, windows1252, utf8 };

struct ListerSettings {
  bool basText = false;                   // --bas
  bool json = false;                      // --json (--bas wins)
  bool basic128 = false;                  // --128: 163 and 164 are SPECTRUM and PLAY
  std::optional<ListingCharset> charset;  // --charset
  bool utf8Locale = false;                // the locale's character set is UTF-8
};

inline constexpr std::string_view kBasOption = "bas";
inline constexpr std::string_view kJsonOption = "json";
inline constexpr std::string_view k128Option = "128";
inline constexpr std::string_view kCharsetOption = "charset";

// The settings the command line and the environment give; a --charset that
// names none of the three fails with the names it takes.
Status readListerSettings(const CommandLine& line, ListerSettings& settings);

// --charset over W and U, and those over the locale.
void applyListerSettings(ListerOptions& options, const ListerSettings& settings);

// Whether the locale's character set is UTF-8: the first of LC_ALL, LC_CTYPE
// and LANG that is set and not empty decides, as setlocale reads them; null
// for one that is not set.
bool localeNamesUtf8(const char* lcAll, const char* lcCtype, const char* lang);

}  // namespace zx::caslst
