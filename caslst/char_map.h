// Spectrum characters as code page 437 (optionally as graphic pairs) or Windows-1252.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "caslst/lister_state.h"

namespace zx::caslst {

// Appends the one or two bytes that stand for Spectrum code c.
void appendSpectrumChar(std::string& out, std::uint8_t c, const ListerOptions& options);
// The two half-block bytes for a block graphic 128 to 143.
std::string graphicPair(std::uint8_t c);
// Maps every character of text and writes the result; sets the write message on failure.
bool writeSpectrumText(ListingState& state, std::string_view text);

}  // namespace zx::caslst
