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
// Under UTF-8 the name takes the mapping of the listing's characters.
Text headerInfoLine(const TapeHeader& header, const ListerOptions& options = {});

bool writeHeaderInfo(ListingState& state, const TapeHeader& header);
// body: the data block without flag and checksum. Its listers' failures leave
// their message but do not change the result. unloaded: the bytes the block
// holds behind the length its header announced, which the body leaves out.
bool handleDataBlock(ListingState& state, std::span<const std::uint8_t> body, std::size_t unloaded = 0);
// The line that says so.
Text unloadedBytesNote(std::size_t unloaded);

}  // namespace zx::caslst
