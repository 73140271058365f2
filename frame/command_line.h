// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of a tool: long options, the option text its letters are
// read from, and the answers to --help and --version.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/text.h"
#include "frame/error_box.h"

namespace zx {

// A word that begins with two dashes is a long option: never a file name and
// never a source of option letters.
enum class LongOptionValue {
  none,      // --name
  required,  // --name VALUE or --name=VALUE
};

struct LongOption {
  std::string_view name;  // without the dashes
  LongOptionValue value = LongOptionValue::none;
};

struct GivenOption {
  std::string_view name;  // as in the tool's table
  std::string value;      // empty for an option without a value
};

struct CommandLine {
  std::vector<std::string> words;    // every other word, in order
  std::vector<GivenOption> options;  // the long options, in order

  bool has(std::string_view name) const;
  // The value of the last --name given; nullptr when none was.
  const std::string* value(std::string_view name) const;
};

// "--" ends the long options: it and every word behind it stay words.
// False for a long option that is not in the table, for one that needs a
// value and has none (or an empty one), and for a value given to a flag.
bool splitLongOptions(std::span<const std::string> args, std::span<const LongOption> known,
                      CommandLine& line);

// How a tool joins the words behind its file name(s) into its option text.
struct OptionTextRules {
  char separator = '\0';      // put between two words; '\0' for none
  bool removeBlanks = false;  // blanks dropped once joined
};

// The words joined (at most 255 characters, the rest dropped), upper-cased.
Text joinOptionWords(std::span<const std::string> words, const OptionTextRules& rules);

// A letter and the setting it inverts: found once or several times anywhere
// in the option text, it inverts the setting once.
template <class Options>
struct OptionLetter {
  char letter;
  bool Options::*setting;
};

template <class Options>
void applyOptionLetters(std::string_view text, std::span<const OptionLetter<Options>> letters,
                        Options& options) {
  for (const OptionLetter<Options>& row : letters) {
    if (charPosition(row.letter, text) > 0) options.*row.setting = !(options.*row.setting);
  }
}

// What every tool's start needs to know of it.
struct ToolInfo {
  std::string_view name;                    // the program's name, lower case
  const ErrorBox& box;
  std::string_view badCommandLine;          // its message for a command line it cannot take
  std::span<const LongOption> longOptions;  // beyond --help and --version
};

// "caslst 1.2.0": the suite's version, set once in the build.
std::string versionLine(const ToolInfo& tool);

// The first step of every tool. --help or -h as the only word writes the usage
// text to standard output, --version the version line; a long option the tool
// does not know, or one without its value, shows the box with the tool's
// bad-command-line message. Gives the exit status in those cases; otherwise
// nothing, and line holds the words and long options.
std::optional<int> readCommandLine(const ToolInfo& tool, std::span<const std::string> args,
                                   CommandLine& line);

}  // namespace zx
