// SPDX-License-Identifier: GPL-3.0-or-later
#include "frame/input_words.h"

#include "archive/archive.h"
#include "common/filename.h"
#include "common/files.h"
#include "frame/input_file.h"

namespace zx {

namespace {

bool hasFullStopInLastComponent(std::string_view word) {
  return lastPathComponent(word).find('.') != std::string_view::npos;
}

}  // namespace

bool isFurtherInput(std::string_view word, const std::function<bool(std::string_view)>& isFile) {
  if (!hasFullStopInLastComponent(word)) return false;
  if (isFile(word)) return true;
  return !archive::splitArchiveName(word, isFile).member.empty();
}

InputWords splitInputWords(std::span<const std::string> words,
                           const std::function<bool(std::string_view)>& isFile) {
  const std::function<bool(std::string_view)> lookup = isFile ? isFile : foundAsInput;
  InputWords split;
  bool optionsEnded = false;
  for (const std::string& word : words) {
    if (!optionsEnded && word == kEndOfOptions) {
      optionsEnded = true;
    } else if (optionsEnded || split.inputs.empty() || isFurtherInput(word, lookup)) {
      split.inputs.push_back(word);
    } else {
      split.optionWords.push_back(word);
    }
  }
  return split;
}

}  // namespace zx
