// SPDX-License-Identifier: GPL-3.0-or-later
// File-name normalisation: default extensions, the device list, name splitting.
#pragma once

#include <cstddef>
#include <string_view>

#include "common/text.h"

namespace zx {

// Names may be as long as the platform's paths, so that every file that exists
// can be named.
constexpr std::size_t kPathCapacity = 4095;

struct FileNameParts {
  Text dir;   // up to and including the last '/', '\\' or ':'
  Text base;  // the rest up to the extension
  Text ext;   // from the last full stop of the last component, whole
};

// The part of a path behind its last '/': the file's own name ("GAMES/JET.Z80"
// gives "JET.Z80"). Only '/' splits: this is for names on the file system
// and inside archives.
std::string_view lastPathComponent(std::string_view path);

// Where the extension of the name's last component begins: its last full
// stop, unless that is the component's first character (".hidden" has none).
// npos when there is no extension.
std::size_t extensionStart(std::string_view name);

// The name expanded to an absolute, upper-cased path; a device name (CON, PRN,
// COM1 ...) comes back upper-cased and unexpanded.
Text normalizeFileName(std::string_view name);
bool hasNoExtension(std::string_view name);
void addDefaultExtension(Text& name, std::string_view extension,
                         std::size_t capacity = kPathCapacity);
FileNameParts splitFileName(std::string_view name);

}  // namespace zx
