// SPDX-License-Identifier: GPL-3.0-or-later
#include "frame/command_line.h"

#include "common/console.h"
#include "zx_version.h"

namespace zx {

namespace {

constexpr std::string_view kLongPrefix = "--";
constexpr std::string_view kHelpWords[] = {"--help", "-h"};
constexpr std::string_view kVersionWord = "--version";
constexpr int kExitAnswered = 0;
constexpr int kExitBadCommandLine = 1;

const LongOption* findLongOption(std::span<const LongOption> known, std::string_view name) {
  for (const LongOption& option : known) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

bool isHelpWord(std::string_view word) {
  for (std::string_view help : kHelpWords) {
    if (word == help) return true;
  }
  return false;
}

int answer(std::string_view text) {
  return writeStandardOutput(text) ? kExitAnswered : kExitBadCommandLine;
}

}  // namespace

bool CommandLine::has(std::string_view name) const { return value(name) != nullptr; }

const std::string* CommandLine::value(std::string_view name) const {
  const std::string* found = nullptr;
  for (const GivenOption& option : options) {
    if (option.name == name) found = &option.value;
  }
  return found;
}

bool splitLongOptions(std::span<const std::string> args, std::span<const LongOption> known,
                      CommandLine& line) {
  line = CommandLine{};
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view word = args[i];
    // Behind "--" nothing is an option: the words stay for the input rule.
    if (word == kLongPrefix) {
      line.words.insert(line.words.end(), args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
      break;
    }
    if (!word.starts_with(kLongPrefix)) {
      line.words.push_back(args[i]);
      continue;
    }
    word.remove_prefix(kLongPrefix.size());
    const std::size_t equals = word.find('=');
    const LongOption* option = findLongOption(known, word.substr(0, equals));
    if (option == nullptr) return false;
    GivenOption given{option->name, {}};
    if (option->value == LongOptionValue::none) {
      if (equals != std::string_view::npos) return false;
    } else if (equals != std::string_view::npos) {
      given.value = word.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      given.value = args[++i];
    }
    // An empty value names nothing: as bad as none.
    if (option->value == LongOptionValue::required && given.value.empty()) return false;
    line.options.push_back(std::move(given));
  }
  return true;
}

Text joinOptionWords(std::span<const std::string> words, const OptionTextRules& rules) {
  Text text;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0 && rules.separator != '\0') appendChar(text, rules.separator);
    appendText(text, words[i]);
  }
  if (rules.removeBlanks) removeSpaces(text);
  upperCase(text);
  return text;
}

std::string versionLine(const ToolInfo& tool) {
  return std::string(tool.name) + " " + std::string(kSuiteVersion) + "\n";
}

std::optional<int> readCommandLine(const ToolInfo& tool, std::span<const std::string> args,
                                   CommandLine& line) {
  if (args.size() == 1 && isHelpWord(args[0])) return answer(cp437ToUtf8(usageText(tool.box)));
  if (args.size() == 1 && args[0] == kVersionWord) return answer(versionLine(tool));
  if (!splitLongOptions(args, tool.longOptions, line)) {
    showErrorBox(tool.box, tool.badCommandLine);
    return kExitBadCommandLine;
  }
  return std::nullopt;
}

}  // namespace zx
