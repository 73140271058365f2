// SPDX-License-Identifier: GPL-3.0-or-later
// REELMAKE's frame: parameters, the source file, the new tape, its one message.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/text.h"
#include "frame/command_line.h"
#include "frame/error_box.h"

namespace zx::reelmake {

// The source buffer: one byte more than any block can carry, so that a
// larger file shows itself.
constexpr std::size_t kSourceBufferSize = 65534;

// params: the words after the program name. Returns the message; empty on success.
Text runReelmake(const std::vector<std::string>& params);
// The file a failure is of, as typed, and its cause beyond the message.
struct FailedFile {
  std::string name;
  Status status;
};
// The same, with the file that failed.
Text runReelmake(const std::vector<std::string>& params, FailedFile& failure);

extern const ErrorBox kReelmakeBox;
extern const ToolInfo kReelmakeTool;

int reelmakeMain(int argc, char** argv);

}  // namespace zx::reelmake
