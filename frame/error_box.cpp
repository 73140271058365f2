// SPDX-License-Identifier: GPL-3.0-or-later
#include "frame/error_box.h"

#include "common/console.h"

namespace zx {

std::vector<Text> errorBoxLines(const ErrorBox& box, std::string_view message) {
  std::vector<Text> lines(box.above.begin(), box.above.end());
  lines.push_back(Text(box.indent) + Text(message));
  lines.emplace_back(box.afterMessage);
  lines.insert(lines.end(), box.usage.begin(), box.usage.end());
  return lines;
}

std::string errorBoxText(const ErrorBox& box, std::string_view message) {
  std::string text;
  for (const Text& line : errorBoxLines(box, message)) text.append(line).push_back('\n');
  return text;
}

void showErrorBox(const ErrorBox& box, std::string_view message) {
  consoleWriteLines(errorBoxLines(box, message));
}

void reportReason(std::string_view tool, std::string_view name, const Status& status) {
  if (status.ok || status.reason.empty()) return;
  std::string line(tool);
  if (!name.empty()) line.append(": ").append(name);
  line.append(": ").append(status.reason).push_back('\n');
  consoleWriteBytes(line);
}

void showFailure(const ErrorBox& box, std::string_view message, std::string_view tool, std::string_view name,
                 const Status& status) {
  reportReason(tool, name, status);
  showErrorBox(box, message);
}

std::string usageText(const ErrorBox& box) {
  std::span<const std::string_view> lines = box.usage;
  while (!lines.empty() && lines.front().empty()) lines = lines.subspan(1);
  std::string text;
  for (std::string_view line : lines) text.append(line).push_back('\n');
  return text;
}

}  // namespace zx
