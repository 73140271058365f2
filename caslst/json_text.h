// SPDX-License-Identifier: GPL-3.0-or-later
// JSON text as CASLST writes it: strings escaped, numbers in their shortest
// exact form. The callers hand in UTF-8 only.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "spectrum/number.h"

namespace zx::caslst {

// "text" with ", \ and the control characters escaped.
void appendJsonString(std::string& out, std::string_view utf8);
// "key": as an object member, with the comma before it unless it opens the object.
void appendJsonKey(std::string& out, std::string_view key);
void appendJsonUnsigned(std::string& out, std::uint64_t value);
// The exact value, in the fewest digits that read back as it.
void appendJsonDouble(std::string& out, double value);
// The value the five bytes hold: the integer form as an integer.
void appendJsonNumber(std::string& out, const SpectrumNumber& number);
void appendJsonBool(std::string& out, bool value);
// Two upper-case hex digits a byte, for the inside of a string.
void appendHexDigits(std::string& out, std::span<const std::uint8_t> bytes);

}  // namespace zx::caslst
