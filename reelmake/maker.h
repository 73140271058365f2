// REELMAKE's frame: parameters, the source file, the new tape, its one message.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/text.h"

namespace zx::reelmake {

// The source buffer: one byte more than any block can carry, so that a
// larger file shows itself.
constexpr std::size_t kSourceBufferSize = 65534;

// params: the words after the program name. Returns the message; empty on success.
Text runReelmake(const std::vector<std::string>& params);

std::vector<Text> errorBoxLines(std::string_view message);  // code page 437
void showErrorBox(std::string_view message);

int reelmakeMain(int argc, char** argv);

}  // namespace zx::reelmake
