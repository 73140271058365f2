// SPDX-License-Identifier: GPL-3.0-or-later
#include "frame/input_file.h"

#include "common/filename.h"
#include "common/text.h"

namespace zx {

namespace {

// Read by name like any input: a pipe and a redirected file both open there.
constexpr std::string_view kStandardInputPath = "/dev/stdin";

// Lower case only where the name's own part has lower-case letters and no
// upper-case one.
bool typedInLowerCase(std::string_view name) {
  bool lower = false;
  for (char c : lastPathComponent(name)) {
    if (c >= 'A' && c <= 'Z') return false;
    lower = lower || (c >= 'a' && c <= 'z');
  }
  return lower;
}

Text cleanedCopy(std::string_view name) { return upperCaseCopy(stripSpacesCopy(name)); }

Text lowerCaseCopy(std::string_view text) {
  Text lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

// The entry a candidate name finds: exactly as spelt, else matched case-blind;
// empty when neither gives a file to read.
std::string foundPath(const std::string& candidate) {
  if (isInputFile(candidate)) return candidate;
  std::string matched = findInputFile(candidate, cleanedCopy(candidate));
  return matched != candidate && isInputFile(matched) ? matched : std::string();
}

}  // namespace

InputFile findInput(std::string_view typed, std::span<const std::string_view> extensions) {
  InputFile file{std::string(typed), std::string(typed), kNoExtensionAdded};
  if (typed == kStandardStreamName) {
    file.path = kStandardInputPath;
    return file;
  }
  if (typed.size() > kPathCapacity) return file;
  if (extensions.empty() || !hasNoExtension(typed)) {
    file.path = findInputFile(typed, cleanedCopy(typed));
    return file;
  }
  const bool lower = typedInLowerCase(typed);
  for (std::size_t i = 0; i < extensions.size(); ++i) {
    const std::string upper = file.reasonName + std::string(extensions[i]);
    const std::string own = file.reasonName + lowerCaseCopy(extensions[i]);
    std::string found = lower && isInputFile(own) ? own : foundPath(upper);
    if (found.empty()) continue;
    file.path = std::move(found);
    file.reasonName = upper;
    file.extension = i;
    return file;
  }
  if (fileExists(typed)) return file;
  // Nothing found: the read tells why the first name fails.
  file.reasonName += extensions.front();
  file.path = findInputFile(file.reasonName, cleanedCopy(file.reasonName));
  return file;
}

bool namesInput(std::string_view target, std::string_view inputPath) {
  return sameFile(target, inputPath) || sameFile(resolveExistingPath(target), inputPath);
}

Status readInput(const InputFile& file, FileBytes& bytes, std::size_t limit, std::string_view beyond) {
  return readWholeFile(file.path, bytes, limit, beyond);
}

FileRead readInputStart(const InputFile& file, FileBytes& bytes, std::size_t limit) {
  bytes.resize(limit);
  FileRead read = readFilePrefix(file.path, bytes.data(), limit);
  bytes.resize(read.status ? read.count : 0);
  return read;
}

bool foundAsInput(std::string_view name) { return isInputFile(findInput(name).path); }

}  // namespace zx
