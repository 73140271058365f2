// SPDX-License-Identifier: GPL-3.0-or-later
// The box a tool shows with its one message: banner, message, usage text.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/status.h"
#include "common/text.h"

namespace zx {

// A tool's box as data, lines in code page 437.
struct ErrorBox {
  std::span<const std::string_view> above;  // from the first empty line to the line before the message
  std::string_view indent;                  // put before the message
  std::string_view afterMessage;            // the line behind it: two bells, or empty
  std::span<const std::string_view> usage;  // the rest, also what --help shows
};

std::vector<Text> errorBoxLines(const ErrorBox& box, std::string_view message);
// The lines joined, each ended.
std::string errorBoxText(const ErrorBox& box, std::string_view message);
void showErrorBox(const ErrorBox& box, std::string_view message);

// "caslst: GAME.TAP: No such file or directory" as a line of its own on the
// console: name as the user typed it ("caslst: reason" without one), the
// reason as the layer that found the failure gave it; nothing when it gave none.
void reportReason(std::string_view tool, std::string_view name, const Status& status);
// A failure as a tool shows it: the cause first, where there is one, so that
// it is the line a user sees and a script keeps; then the box.
void showFailure(const ErrorBox& box, std::string_view message, std::string_view tool, std::string_view name,
                 const Status& status);

// The usage lines without the blank lines that part them from the message,
// each ended; in code page 437.
std::string usageText(const ErrorBox& box);

}  // namespace zx
