// SPDX-License-Identifier: GPL-3.0-or-later
// REELMAKE's option words and its numbers ("$" for hexadecimal).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zx::reelmake {

// An optional sign, then decimal digits or "$" and hexadecimal digits; the
// value must fit 32 signed bits and nothing may follow.
std::optional<std::int32_t> parseInteger(std::string_view text);

struct BlockOptions {
  bool program = false;         // /P or /P:<X>
  std::uint16_t cutLength = 0;  // X of /P:<X>; 0 means no cut
};

// words: parameters 5 and later. Empty on a bad /P: number.
std::optional<BlockOptions> parseBlockOptions(const std::vector<std::string>& words);

}  // namespace zx::reelmake
