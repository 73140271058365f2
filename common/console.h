// The text console: standard error, code page 437 converted to UTF-8 on the way out.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace zx {

std::string cp437ToUtf8(std::string_view cp437);

void consoleWrite(std::string_view cp437);
void consoleWriteLine(std::string_view cp437 = {});
// Lines written at once, each ended (an error box, a usage text).
void consoleWriteLines(std::span<const std::string> lines);
// Sends the terminal's clear sequence, only when the console is a terminal.
void consoleClearScreen();

}  // namespace zx
