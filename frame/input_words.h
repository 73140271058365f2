// SPDX-License-Identifier: GPL-3.0-or-later
// Which of a tool's words are inputs and which give its option letters.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zx {

// Ends the options: every word behind it is an input, whatever it looks like.
inline constexpr std::string_view kEndOfOptions = "--";

struct InputWords {
  std::vector<std::string> inputs;       // in the order typed
  std::vector<std::string> optionWords;  // the rest, in order, for the letters
};

// Whether a word behind the first input is a further input: its last
// component holds a full stop and it names a file that exists (isFile), or
// an ARCHIVE.ZIP:MEMBER whose archive does.
bool isFurtherInput(std::string_view word, const std::function<bool(std::string_view)>& isFile);

// The first word is the first input; behind it each word isFurtherInput
// picks, and every word behind "--" (a "--" before any input makes the word
// behind it the first). An empty isFile means the tools' own lookup: the
// name as findInput finds it is a file to read.
InputWords splitInputWords(std::span<const std::string> words,
                           const std::function<bool(std::string_view)>& isFile = {});

}  // namespace zx
