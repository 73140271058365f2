// SPDX-License-Identifier: GPL-3.0-or-later
// From a name as the user typed it to the bytes of the file it names: found
// once, read once, up to the bound the tool or the format sets.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "common/files.h"
#include "common/status.h"

namespace zx {

// No default extension was added: the name is used as typed.
inline constexpr std::size_t kNoExtensionAdded = static_cast<std::size_t>(-1);

struct InputFile {
  std::string path;        // what is opened: the file found, else the name whose failure the read tells
  std::string reasonName;  // the name on the reason line: as typed, with the extension tried first added
  std::size_t extension = kNoExtensionAdded;  // the default extension that found the file, by index
};

// The name as typed; for a name without an extension each default extension
// in turn (in upper case, with their dots): first in the typed name's own case
// (tape000123 finds tape000123.tap without a folder scan), then in upper case,
// then matched case-blind as resolveExistingPath matches, since the names the
// tools show are upper case and Linux tells case apart; last the bare name
// itself where such a file exists (a FIFO, /dev/fd/N). A name longer than any
// path (kPathCapacity) is never looked up: the system refuses it whole. "-"
// is standard input.
InputFile findInput(std::string_view typed, std::span<const std::string_view> extensions = {});

// Whether the name, as an input is found, is a file (not a folder): the test
// of an archive's name in ARCHIVE.ZIP:MEMBER and of a further input word.
bool foundAsInput(std::string_view name);

// Whether a target names the input found at inputPath: the same file by
// device and inode, as spelt or matched case-blind as an input would be.
bool namesInput(std::string_view target, std::string_view inputPath);

// The whole file, at most limit bytes: a longer one fails with beyond as its reason.
Status readInput(const InputFile& file, FileBytes& bytes, std::size_t limit, std::string_view beyond);
// The file's first limit bytes at most; atEnd tells whether that was all of it.
FileRead readInputStart(const InputFile& file, FileBytes& bytes, std::size_t limit);

}  // namespace zx
