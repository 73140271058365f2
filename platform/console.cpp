// SPDX-License-Identifier: GPL-3.0-or-later
#include <unistd.h>

#include <cerrno>
#include <string>

#include "common/console.h"

namespace zx {

namespace {

constexpr int kConsoleFd = STDERR_FILENO;
constexpr std::string_view kClearSequence = "\x1b[H\x1b[2J";

bool writeAllTo(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// A console that cannot be written has nobody to tell.
void writeAll(std::string_view bytes) { writeAllTo(kConsoleFd, bytes); }

}  // namespace

void consoleWrite(std::string_view cp437) { writeAll(cp437ToUtf8(cp437)); }

void consoleWriteLine(std::string_view cp437) {
  writeAll(cp437ToUtf8(cp437) + "\n");
}

void consoleWriteLines(std::span<const std::string> lines) {
  std::string text;
  for (const std::string& line : lines) text.append(line).push_back('\n');
  writeAll(cp437ToUtf8(text));
}

void consoleWriteBytes(std::string_view bytes) { writeAll(bytes); }

void consoleClearScreen() {
  if (isatty(kConsoleFd)) writeAll(kClearSequence);
}

bool writeStandardOutput(std::string_view bytes) { return writeAllTo(STDOUT_FILENO, bytes); }

}  // namespace zx
