// Spectrum characters as code page 437 (optionally as graphic pairs), Windows-1252 or UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "caslst/lister_state.h"

namespace zx::caslst {

// Appends the one or two bytes that stand for Spectrum code c.
void appendSpectrumChar(std::string& out, std::uint8_t c, const ListerOptions& options);
// Its UTF-8 form, whatever the options.
void appendSpectrumUtf8(std::string& out, std::uint8_t c);
// The two half-block bytes for a block graphic 128 to 143.
std::string graphicPair(std::uint8_t c);
// Maps every character of text and writes the result; sets the write message on failure.
bool writeSpectrumText(ListingState& state, std::string_view text);

}  // namespace zx::caslst
