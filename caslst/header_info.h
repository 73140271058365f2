// SPDX-License-Identifier: GPL-3.0-or-later
// The information line of a header, completed by the data block after it.
#pragma once

#include <cstdint>
#include <span>

#include "caslst/lister_state.h"
#include "caslst/tape_block.h"
#include "common/text.h"

namespace zx::caslst {

// Bytes below 32 become character 168.
Text cleanHeaderName(std::string_view name);
// A name as header lines show it: cleaned, or under UTF-8 in the mapping of
// the listing's characters.
Text shownHeaderName(std::span<const std::uint8_t> name, const ListerOptions& options);
// Under UTF-8 the name takes the mapping of the listing's characters.
Text headerInfoLine(const TapeHeader& header, const ListerOptions& options = {});
// The line of a header of type 0 to 3 over its fields, the name as shown.
Text headerInfoLine(std::uint8_t type, std::string_view shownName, std::uint16_t dataLength, std::uint16_t start,
                    std::uint16_t programLength);

// Ends the "FILE: " line and a header's line still open.
bool endOpenLines(ListingState& state);
bool writeHeaderInfo(ListingState& state, const TapeHeader& header);
// Writes a header's line, left open for its data block, and what that block
// is: a program of programLength bytes and its variables, or else code.
bool openInfoLine(ListingState& state, std::string_view line, bool program, std::uint16_t programLength);
// body: the data block without flag and checksum. Its listers' failures leave
// their message but do not change the result. unloaded: the bytes the block
// holds behind the length its header announced, which the body leaves out.
bool handleDataBlock(ListingState& state, std::span<const std::uint8_t> body, std::size_t unloaded = 0);
// The line that says so.
Text unloadedBytesNote(std::size_t unloaded);
// The two halves of handleDataBlock: the block's length, completing the open
// header line or on a line of its own; then its bytes by what the header said.
bool writeDataLine(ListingState& state, std::size_t length);
void listDataBody(ListingState& state, std::span<const std::uint8_t> body);

}  // namespace zx::caslst
