// SPDX-License-Identifier: GPL-3.0-or-later
// REPACKER: converts a snapshot into the .SEM format.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frame/command_line.h"
#include "frame/error_box.h"
#include "snapshot/snapshot.h"

namespace zx::repacker {

// The target buffer: the .SEM's bytes and room behind them.
constexpr std::size_t kSemBufferSize = 49198;

extern const ErrorBox kRepackerBox;
extern const ToolInfo kRepackerTool;

// The whole program; args are the command-line words after the program name.
// Returns the exit status.
int runRepacker(const CommandLine& line);

}  // namespace zx::repacker
