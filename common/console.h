// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to the text console and standard output; the Linux side is
// platform/console.cpp. The console is standard error: code page 437
// converted to UTF-8 on the way out.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zx {

std::string cp437ToUtf8(std::string_view cp437);
// The Unicode character that a code page 437 byte shows.
char16_t cp437CodePoint(std::uint8_t byte);
void appendUtf8(std::string& out, char16_t codePoint);

void consoleWrite(std::string_view cp437);
void consoleWriteLine(std::string_view cp437 = {});
// Lines written at once, each ended (an error box, a usage text).
void consoleWriteLines(std::span<const std::string> lines);
// Bytes as they are, for text already in the system's encoding (file names,
// the system's reasons).
void consoleWriteBytes(std::string_view bytes);
// Sends the terminal's clear sequence, only when the console is a terminal.
void consoleClearScreen();

// Bytes to standard output as they are; false when not all of them went out.
bool writeStandardOutput(std::string_view bytes);

}  // namespace zx
