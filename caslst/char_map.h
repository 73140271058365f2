// SPDX-License-Identifier: GPL-3.0-or-later
// Spectrum characters as code page 437 (optionally as graphic pairs), Windows-1252 or UTF-8.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "caslst/lister_state.h"
#include "spectrum/charset.h"

namespace zx::caslst {

// The codes other than ASCII's: their bytes depend on the options.
void appendSpecialChar(std::string& out, std::uint8_t c, const ListerOptions& options);
// Appends the one to three bytes that stand for Spectrum code c: ASCII but
// the pound stands for itself in every character set.
inline void appendSpectrumChar(std::string& out, std::uint8_t c, const ListerOptions& options) {
  if (c >= kFirstPrintableCode && c < kCopyrightCode && c != kPoundCode) out.push_back(static_cast<char>(c));
  else appendSpecialChar(out, c, options);
}
// Its UTF-8 form, whatever the options.
void appendSpectrumUtf8(std::string& out, std::uint8_t c);
// The two half-block bytes for a block graphic 128 to 143.
std::string graphicPair(std::uint8_t c);

// A string's bytes: characters mapped, tokens spelt out with the blank the
// keyword rule asks for after last, which follows the text.
void appendSpectrumText(std::string& out, std::span<const std::uint8_t> bytes, char& last,
                        const ListerOptions& options);
// last starts as a character that is not a blank.
constexpr char kNoBlankYet = static_cast<char>(168);

// Maps every character of text and writes the result; sets the write message on failure.
bool writeSpectrumText(ListingState& state, std::string_view text);

}  // namespace zx::caslst
