// SPDX-License-Identifier: GPL-3.0-or-later
// BASVIEW from its command line to its closing message.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "common/display.h"
#include "frame/command_line.h"
#include "frame/error_box.h"

namespace zx::basview {

constexpr std::string_view kNoMemoryMessage = "Not enough memory to start program!";
constexpr std::string_view kNoGraphicsMessage = "Graphics initialization error!";
constexpr std::string_view kBadCommandLineMessage = "Invalid command line parameters!";
constexpr std::string_view kUnknownFormatMessage = "Illegal file extension - Unknown format!";
constexpr std::string_view kNoModeMessage = "VGA-mode 640x350x16 is not available!";
constexpr std::string_view kCannotWriteImageMessage = "Cannot write image file!";

// The banner box, the message with two bells and the usage text.
extern const ErrorBox kBasviewBox;
extern const ToolInfo kBasviewTool;

// Gives the window once the command line holds no --png; nullptr counts as a
// driver that cannot be prepared.
using DisplayFactory = std::function<Display*()>;

// line: the command line as readCommandLine of kBasviewTool took it apart.
// The exit status: 0 after the listing (also one the user stopped) or its
// image, 1 after a message.
int runBasview(const DisplayFactory& makeWindow, const CommandLine& line);
// args are the words after the program's name, no long options; the window given at once.
int runBasview(Display& display, std::span<const std::string> args);

}  // namespace zx::basview
