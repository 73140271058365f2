// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/filename.h"

#include <unistd.h>

#include <vector>

namespace zx {

namespace {

constexpr std::string_view kDeviceList = "CON|AUX|PRN|COMx|LPTx|NUL";
constexpr std::size_t kDeviceCount = 6;
constexpr std::size_t kExtLimit = 4;  // of a default extension, the full stop included
constexpr std::string_view kSeparators = "/\\:";

bool isDeviceName(std::string_view name) {
  if (name.size() != 3 && name.size() != 4) return false;
  Text key = upperCaseCopy(name);
  // COM1 to COM9 and LPT1 to LPT9 match the field with the lower-case x.
  if (key.size() == 4 && key[3] >= '1' && key[3] <= '9') key[3] = 'x';
  for (std::size_t field = 1; field <= kDeviceCount; ++field)
    if (key == nthField(kDeviceList, field)) return true;
  return false;
}

Text currentDirectory() {
  std::vector<char> buffer(kPathCapacity + 1);
  if (getcwd(buffer.data(), buffer.size()) == nullptr) return Text("/");
  return Text(buffer.data());
}

// The parts of a name between its slashes, "." dropped and each ".." taking
// the part before it away (none above the first); views into name.
std::vector<std::string_view> resolvedParts(std::string_view name) {
  std::vector<std::string_view> parts;
  while (!name.empty()) {
    std::size_t slash = name.find('/');
    std::string_view part = name.substr(0, slash);
    name = slash == std::string_view::npos ? std::string_view() : name.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  return parts;
}

// Joins a relative name to the current directory and resolves "." and "..".
Text absolutePath(std::string_view name) {
  Text joined = name.starts_with('/') ? Text(name) : currentDirectory() + "/" + Text(name);
  Text result;
  for (std::string_view part : resolvedParts(joined)) result.append("/").append(part);
  return result.empty() ? Text("/") : result;
}

}  // namespace

Text normalizeFileName(std::string_view name) {
  name = name.substr(0, kPathCapacity);
  if (isDeviceName(name)) return upperCaseCopy(name);
  Text expanded = upperCaseCopy(absolutePath(name));
  if (expanded.size() > kPathCapacity) expanded.resize(kPathCapacity);
  return expanded;
}

std::string_view lastPathComponent(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::size_t extensionStart(std::string_view name) {
  std::size_t cut = name.find_last_of(kSeparators);
  std::size_t componentStart = cut == std::string_view::npos ? 0 : cut + 1;
  // Full stops that lead the component mark a hidden file, not an extension.
  std::size_t first = name.find_first_not_of('.', componentStart);
  if (first == std::string_view::npos) return std::string_view::npos;
  std::size_t stop = name.rfind('.');
  return stop != std::string_view::npos && stop > first ? stop : std::string_view::npos;
}

namespace {

// The expanded name's last part where it is one of the name's own (what "."
// and ".." leave of it); empty where a part of the current directory ends it.
std::string_view lastOwnPart(std::string_view name) {
  const std::vector<std::string_view> kept = resolvedParts(name);
  return kept.empty() ? std::string_view() : kept.back();
}

}  // namespace

// Judged on the expanded name before any cut: a relative name deep below a
// long current directory keeps its own last component. Only a name that
// leaves none of its own asks for the current directory.
bool hasNoExtension(std::string_view name) {
  name = name.substr(0, kPathCapacity);
  if (isDeviceName(name)) return true;
  const std::string_view last = lastOwnPart(name);
  if (!last.empty()) return extensionStart(last) == std::string_view::npos;
  return extensionStart(absolutePath(name)) == std::string_view::npos;
}

void addDefaultExtension(Text& name, std::string_view extension, std::size_t capacity) {
  extension = extension.substr(0, kExtLimit);
  if (hasNoExtension(name)) appendText(name, extension, capacity);
}

FileNameParts splitFileName(std::string_view name) {
  FileNameParts parts;
  std::size_t cut = name.find_last_of(kSeparators);
  std::size_t restStart = cut == std::string_view::npos ? 0 : cut + 1;
  parts.dir = Text(name.substr(0, restStart));
  std::size_t stop = std::min(extensionStart(name), name.size());
  parts.base = Text(name.substr(restStart, stop - restStart));
  parts.ext = Text(name.substr(stop));
  return parts;
}

}  // namespace zx
