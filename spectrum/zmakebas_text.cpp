// SPDX-License-Identifier: GPL-3.0-or-later
#include "spectrum/zmakebas_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "spectrum/charset.h"
#include "spectrum/keywords.h"

namespace zx::spectrum {

namespace {

constexpr std::uint8_t kQuote = '"';
constexpr std::uint8_t kBackslash = '\\';
constexpr std::uint8_t kSpace = ' ';
constexpr std::uint8_t kPoint = '.';
constexpr std::uint8_t kBinToken = 196;
constexpr std::uint8_t kValStringToken = 174;  // zmakebas reads "VAL$" as VAL and "$"
constexpr std::uint8_t kRemToken = 234;
constexpr std::size_t kLongestNumberText = 64;  // a number is looked for this far; a longer one goes as escapes

// zmakebas refuses a line number above 9999 and one that does not rise.
constexpr std::uint16_t kLargestLineNumber = 9999;
// Its input buffer: a line of 2029 plain characters is read, one of 2030 is
// not. Escapes count less, but no longer line is sure to come back.
constexpr std::size_t kLongestTextLine = 2029;
// And it makes lines of at most this many bytes, the ENTER counted: a line
// of 4089 came back, one of 4090 was "line too big".
constexpr std::size_t kLongestLineBytes = 4089;
// And programs of at most this many bytes: one of 49152 was "program too big!".
constexpr std::size_t kLongestProgram = 49151;
// It stores a whole number up to this in the small-integer form.
constexpr double kLargestSmallInteger = 65535;

constexpr bool isLetter(std::uint8_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool isDigit(std::uint8_t c) { return c >= '0' && c <= '9'; }
// Characters that run on into a letter, a keyword or a number behind them.
bool joinsOn(char c) {
  const auto b = static_cast<std::uint8_t>(c);
  return isLetter(b) || isDigit(b) || c == '.' || c == '$' || c == '#';
}
constexpr char lowerCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }
// Characters a number's text may hold.
bool inNumberText(std::uint8_t c) {
  return isDigit(c) || c == kPoint || c == 'e' || c == 'E' || c == '+' || c == '-';
}
// Signs behind a keyword that read well close up to it.
bool closesUp(std::uint8_t c) {
  return std::string_view(")*/+-,;:=<>^'").find(static_cast<char>(c)) != std::string_view::npos;
}

std::string_view trimmedKeyword(std::uint8_t token) {
  std::string_view text = tokenText(token);
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// \{n}: a byte zmakebas gives as it stands.
void appendEscape(std::string& out, std::uint8_t b) {
  char digits[3];
  const char* end = std::to_chars(digits, digits + sizeof digits, b).ptr;
  out += "\\{";
  out.append(digits, static_cast<std::size_t>(end - digits));
  out += '}';
}

// Runs of letters that zmakebas turns into a keyword. It matches a keyword
// only where a letter is on neither side, so a name such as "at" or "rem" is
// one, "xat" and "remx" are not. Its keywords spell with or without the
// blank ("goto", "deffn"), the part before the blank reads as a keyword
// behind which the rest may follow ("go" then TO), "chr" then "$" reads as
// CHR$, and it knows the 128's PLAY and SPECTRUM and the spelling RANDOMISE.
constexpr std::size_t kShortestKeywordRun = 2;
constexpr std::size_t kLongestKeywordRun = 9;  // "randomize", "randomise"
constexpr std::string_view kMoreKeywordRuns[] = {"play", "spectrum", "randomise"};

struct LetterRun {
  std::array<char, kLongestKeywordRun> letters{};  // lower case
  std::size_t size = 0;
  constexpr std::string_view view() const { return {letters.data(), size}; }
};

constexpr bool inLetterOrder(const LetterRun& a, const LetterRun& b) { return a.view() < b.view(); }

// The letters of text, lower case, the rest left out.
constexpr LetterRun lettersOf(std::string_view text) {
  LetterRun run;
  for (char c : text)
    if (isLetter(static_cast<std::uint8_t>(c))) run.letters[run.size++] = lowerCase(c);
  return run;
}

// Every keyword's letters, and those before its first blank or sign, and the
// spellings beside the 48K's keywords; sorted, the unused rows, empty, first.
constexpr auto kKeywordRuns = [] {
  std::array<LetterRun, 2 * kKeywords48.size() + std::size(kMoreKeywordRuns)> runs{};
  std::size_t n = 0;
  for (std::string_view more : kMoreKeywordRuns) runs[n++] = lettersOf(more);
  for (std::string_view keyword : kKeywords48) {
    std::size_t firstWord = 0;
    while (firstWord < keyword.size() && isLetter(static_cast<std::uint8_t>(keyword[firstWord]))) ++firstWord;
    runs[n++] = lettersOf(keyword);
    runs[n++] = lettersOf(keyword.substr(0, firstWord));
  }
  std::sort(runs.begin(), runs.end(), inLetterOrder);
  return runs;
}();

// run: letters only.
bool readsAsKeyword(std::string_view run) {
  if (run.size() < kShortestKeywordRun || run.size() > kLongestKeywordRun) return false;
  return std::binary_search(kKeywordRuns.begin(), kKeywordRuns.end(), lettersOf(run), inLetterOrder);
}

// The number text zmakebas takes from the front of s: digits, a point and
// digits, and an exponent only where digits follow the e.
std::size_t numberTextLength(std::string_view s) {
  std::size_t p = 0;
  std::size_t digits = 0;
  const auto digitsFrom = [&](std::size_t& at) {
    std::size_t n = 0;
    while (at < s.size() && isDigit(static_cast<std::uint8_t>(s[at]))) ++at, ++n;
    return n;
  };
  digits += digitsFrom(p);
  if (p < s.size() && s[p] == '.') {
    ++p;
    digits += digitsFrom(p);
  }
  if (digits == 0) return 0;
  if (p < s.size() && (s[p] == 'e' || s[p] == 'E')) {
    std::size_t q = p + 1;
    if (q < s.size() && (s[q] == '+' || s[q] == '-')) ++q;
    if (digitsFrom(q) > 0) p = q;
  }
  return p;
}

enum class Context : std::uint8_t {
  code,    // keywords are read, blanks dropped, numbers get their stored form
  string,  // between quotes: every byte as it stands
  rem,     // behind REM: the same up to the line's end
};

// What was written last in code, for the blanks that keep pieces apart.
enum class Piece : std::uint8_t { none, keyword, number, letter, nameDigit, other };

// One line's items appended to out as zmakebas reads them.
class LineWriter {
 public:
  LineWriter(std::string& out, std::span<const BasicItem> items) : out_(out), items_(items) {
    for (std::size_t i = 0; i < items_.size(); ++i)
      if (items_[i].kind == BasicItemKind::keyword && items_[i].code == kRemToken) lastRem_ = i;
  }

  void write() {
    for (std::size_t i = 0; i < items_.size();) i = writeItem(i);
  }

 private:
  bool lastItem(std::size_t i) const { return i + 1 == items_.size(); }

  void escape(std::uint8_t b) {
    appendEscape(out_, b);
    last_ = 0;
    piece_ = Piece::other;
  }
  void plain(char c, Piece piece) {
    out_ += c;
    last_ = c;
    piece_ = piece;
  }
  // Blanks in code are dropped by zmakebas: one is enough wherever one goes.
  void blank() {
    if (out_.back() != ' ') out_ += ' ';
  }

  // A byte as zmakebas's escapes and plain characters give it, in any context.
  void character(std::uint8_t c, bool lastOfLine) {
    if (c == kBackslash) {
      // A backslash that ends the text line would join the next line to it.
      if (lastOfLine) escape(c);
      else out_ += "\\\\";
      last_ = 0;
      piece_ = Piece::other;
    } else if (c >= kSpace && c < kCopyrightCode) {
      plain(static_cast<char>(c), Piece::other);  // 96, the pound, is the backquote
    } else if (c == kCopyrightCode) {
      out_ += "\\*";
    } else if (c >= kFirstGraphicCode && c < kFirstUdgCode) {
      // Left column then right: bit 1 top left, bit 3 bottom left, bit 0 top
      // right, bit 2 bottom right.
      static constexpr char kColumn[] = {' ', '\'', '.', ':'};
      const unsigned bits = c - kFirstGraphicCode;
      out_ += '\\';
      out_ += kColumn[(bits >> 1 & 1) | (bits >> 2 & 2)];
      out_ += kColumn[(bits & 1) | (bits >> 1 & 2)];
    } else if (c >= kFirstUdgCode && c <= kLastUdgCode && context_ != Context::code) {
      // Not in code: zmakebas takes the letter of \a for one beside what
      // follows, so "\aTO" is no keyword and "\a1" no number.
      out_ += '\\';
      out_ += static_cast<char>('a' + (c - kFirstUdgCode));
    } else {
      escape(c);
      return;
    }
    if (c >= kCopyrightCode) {
      last_ = 0;
      piece_ = Piece::other;
    }
  }

  // Answers the item to go on with.
  std::size_t writeItem(std::size_t i) {
    const BasicItem& item = items_[i];
    switch (item.kind) {
      case BasicItemKind::keyword:
        if (context_ == Context::code) keyword(item.code, i);
        else escape(item.code);
        return i + 1;
      case BasicItemKind::colour:
        escape(item.code);
        escape(item.parameter);
        return i + 1;
      case BasicItemKind::control:
      case BasicItemKind::number:
        // Parameters and stored bytes always as escapes: one of them may be a quote.
        escape(item.code);
        for (const std::uint8_t b : item.bytes) escape(b);
        return i + 1;
      case BasicItemKind::characters:
        break;
    }
    numberWritten_ = false;
    for (std::size_t j = 0; j < item.bytes.size();) j = writeCharacter(i, j);
    // Digits that zmakebas turns into the stored form behind them took it along.
    return numberWritten_ ? i + 2 : i + 1;
  }

  // Answers the byte of the run to go on with.
  std::size_t writeCharacter(std::size_t i, std::size_t j) {
    const std::span<const std::uint8_t> run = items_[i].bytes;
    const std::uint8_t c = run[j];
    const bool lastOfLine = lastItem(i) && j + 1 == run.size();
    if (context_ != Context::code) {
      if (c == kQuote && context_ == Context::string) context_ = Context::code;
      character(c, lastOfLine);
      return j + 1;
    }
    if (c == kQuote) {
      plain('"', Piece::other);
      context_ = Context::string;
      return j + 1;
    }
    if (isLetter(c)) return letters(i, j);
    if (isDigit(c) || c == kPoint) return numberOrDigit(i, j);
    if (c == kSpace) {
      escape(c);  // zmakebas drops every blank outside strings and REM
      return j + 1;
    }
    // "<=", ">=" and "<>" typed as two characters would become one token.
    if ((c == '=' || c == '>') && (last_ == '<' || last_ == '>')) blank();
    character(c, lastOfLine);
    return j + 1;
  }

  void keyword(std::uint8_t token, std::size_t i) {
    if (token == kValStringToken) {
      escape(token);
      return;
    }
    const std::string_view text = trimmedKeyword(token);
    const auto first = static_cast<std::uint8_t>(text.front());
    const bool wordFirst = isLetter(first);
    if (piece_ == Piece::keyword || (wordFirst && joinsOn(last_)) ||
        ((last_ == '<' || last_ == '>') && (first == '=' || first == '>')))
      blank();
    out_ += text;
    last_ = text.back();
    piece_ = Piece::keyword;
    if (token == kRemToken) {
      context_ = Context::rem;
      if (!lastItem(i)) out_ += ' ';  // zmakebas takes the first blank behind REM as the separator
      return;
    }
    // Set off as a listing shows it, but for the signs that read well close up.
    const bool closeUp =
        lastItem(i) || (items_[i + 1].kind == BasicItemKind::characters && closesUp(items_[i + 1].bytes[0]));
    if (isLetter(static_cast<std::uint8_t>(last_)) && !closeUp) blank();
  }

  // A run of letters: where zmakebas would read a keyword in part of it
  // that escapes leave as letters alone, the part's first letter goes as an
  // escape too, until no part reads as one. zmakebas also takes the first
  // "rem" of a line outside strings, even inside a name, for the place of
  // REM: only a REM there keeps the text behind it as it stands, so before
  // a REM every "rem" in a name loses its r.
  std::size_t letters(std::size_t i, std::size_t j) {
    const std::span<const std::uint8_t> bytes = items_[i].bytes;
    std::size_t end = j;
    while (end < bytes.size() && isLetter(bytes[end])) ++end;
    const std::string_view run(reinterpret_cast<const char*>(bytes.data()) + j, end - j);
    const bool remFollows = i < lastRem_;
    if ((!remFollows || run.size() < 3) && !readsAsKeyword(run)) {
      if (piece_ == Piece::number || (piece_ == Piece::keyword && joinsOn(last_))) blank();
      out_ += run;
      last_ = run.back();
      piece_ = Piece::letter;
      return end;
    }
    std::string lowered(run);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), lowerCase);
    std::vector<bool> escaped(run.size(), false);
    for (bool changed = true; changed;) {
      changed = false;
      for (std::size_t s = 0; s < escaped.size();) {
        if (escaped[s]) {
          ++s;
          continue;
        }
        std::size_t e = s;
        while (e < escaped.size() && !escaped[e]) ++e;
        const std::string_view part = std::string_view(lowered).substr(s, e - s);
        const std::size_t rem = remFollows ? part.find("rem") : std::string_view::npos;
        if (readsAsKeyword(part)) escaped[s] = changed = true;
        else if (rem != std::string_view::npos) escaped[s + rem] = changed = true;
        s = e;
      }
    }
    if (!escaped[0] && (piece_ == Piece::number || (piece_ == Piece::keyword && joinsOn(last_)))) blank();
    for (std::size_t k = 0; k < run.size(); ++k) {
      if (escaped[k]) escape(static_cast<std::uint8_t>(run[k]));
      else plain(run[k], Piece::letter);
    }
    return end;
  }

  // Digits and points: a number whose stored form zmakebas makes itself from
  // its digits goes as it stands, any other as escapes; zmakebas starts a
  // number at a digit or point behind anything but a letter.
  std::size_t numberOrDigit(std::size_t i, std::size_t j) {
    const std::span<const std::uint8_t> bytes = items_[i].bytes;
    std::size_t size = 0;
    while (j + size < bytes.size() && size < kLongestNumberText && inNumberText(bytes[j + size])) ++size;
    const std::string_view run(reinterpret_cast<const char*>(bytes.data()) + j, size);
    const bool binary =
        j == 0 && i > 0 && items_[i - 1].kind == BasicItemKind::keyword && items_[i - 1].code == kBinToken;
    const std::size_t length = binary ? std::min(run.find_first_not_of("01"), run.size()) : numberTextLength(run);
    if (length > 0 && j + length == bytes.size() && !lastItem(i) && items_[i + 1].kind == BasicItemKind::number) {
      const std::span<const std::uint8_t> stored = items_[i + 1].bytes;
      const auto form = zmakebasNumberForm(run.substr(0, length), binary);
      if (form && stored.size() == kNumberSize && std::equal(form->begin(), form->end(), stored.begin())) {
        if (joinsOn(last_)) blank();  // "a 1" is a name and a number, "a1" a name
        out_ += run.substr(0, length);
        last_ = run[length - 1];
        piece_ = Piece::number;
        numberWritten_ = true;
        return j + length;
      }
      // The digits as escapes, so that zmakebas makes no number of them; the stored form follows.
      for (std::size_t k = 0; k < length; ++k) {
        if (isLetter(static_cast<std::uint8_t>(run[k]))) plain(run[k], Piece::letter);
        else escape(static_cast<std::uint8_t>(run[k]));
      }
      return j + length;
    }
    const std::uint8_t c = bytes[j];
    if (c == kPoint && !(j + 1 < bytes.size() && isDigit(bytes[j + 1]))) {
      if (piece_ == Piece::number) blank();  // "2." would be one number
      plain('.', Piece::other);
    } else if (isDigit(c) && piece_ == Piece::letter) {
      plain(static_cast<char>(c), Piece::nameDigit);  // "a1": a name
    } else {
      escape(c);
    }
    return j + 1;
  }

  std::string& out_;
  std::span<const BasicItem> items_;
  Context context_ = Context::code;
  char last_ = 0;  // the last character written as it stands in code; 0 after an escape
  Piece piece_ = Piece::none;
  std::size_t lastRem_ = 0;     // the last REM keyword's item; 0 for none
  bool numberWritten_ = false;  // the run's digits took the number item behind it
};

std::string bytesText(std::size_t n) { return std::to_string(n) + (n == 1 ? " byte" : " bytes"); }

std::string nameText(std::string_view name) {
  std::string text;
  for (char c : name) {
    const auto b = static_cast<std::uint8_t>(c);
    if (b >= kSpace && b < kCopyrightCode && b != kBackslash) text += c;
    else appendEscape(text, b);
  }
  return text;
}

// The name as a shell word for -n: blanks behind it dropped, as zmakebas
// fills them in; a name beyond plain characters in bash's $'...' quoting.
std::string shellName(std::string_view name) {
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  const bool plainOnly = std::all_of(name.begin(), name.end(), [](char c) {
    const auto b = static_cast<std::uint8_t>(c);
    return b >= kSpace && b < kCopyrightCode && c != '\'' && c != '\\';
  });
  if (plainOnly) {
    std::string word = "'";
    word += name;
    return word += '\'';
  }
  std::string word = "$'";
  for (char c : name) {
    const auto b = static_cast<std::uint8_t>(c);
    static constexpr char kHex[] = "0123456789abcdef";
    if (c == '\'' || c == '\\') word += {'\\', c};
    else if (b >= kSpace && b < kCopyrightCode) word += c;
    else word += {'\\', 'x', kHex[b >> 4], kHex[b & 15]};
  }
  return word + "'";
}

}  // namespace

std::optional<std::array<std::uint8_t, 5>> zmakebasNumberForm(std::string_view text, bool binary) {
  double value = 0;
  if (text.empty()) return std::nullopt;
  if (binary) {
    if (text.empty() || text.size() > 32 || text.find_first_not_of("01") != std::string_view::npos) return std::nullopt;
    for (char c : text) value = value * 2 + (c - '0');
  } else if (text.size() <= 9 &&
             std::all_of(text.begin(), text.end(), [](char c) { return isDigit(static_cast<std::uint8_t>(c)); })) {
    unsigned whole = 0;  // the usual case: digits only, exact in a double
    for (char c : text) whole = whole * 10 + static_cast<unsigned>(c - '0');
    value = whole;
  } else {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  }
  std::array<std::uint8_t, 5> form{};
  if (value == std::floor(value) && value >= 0 && value <= kLargestSmallInteger) {
    const auto whole = static_cast<unsigned>(value);
    form[2] = static_cast<std::uint8_t>(whole & 0xFF);
    form[3] = static_cast<std::uint8_t>(whole >> 8);
    return form;
  }
  int exponent = 0;
  const double mantissa = std::frexp(value, &exponent);
  const int biased = exponent + 128;
  if (mantissa <= 0 || biased < 1 || biased > 255) return std::nullopt;
  // Rounded half away from zero, as zmakebas does.
  const auto bits = static_cast<std::uint64_t>(std::floor(std::ldexp(mantissa, 32) + 0.5));
  if (bits >> 32 != 0) return std::nullopt;
  form[0] = static_cast<std::uint8_t>(biased);
  form[1] = static_cast<std::uint8_t>(bits >> 24 & 0x7F);  // the top bit is always set: the sign goes there
  form[2] = static_cast<std::uint8_t>(bits >> 16 & 0xFF);
  form[3] = static_cast<std::uint8_t>(bits >> 8 & 0xFF);
  form[4] = static_cast<std::uint8_t>(bits & 0xFF);
  return form;
}

void appendZmakebasLine(std::string& out, const BasicLine& line) {
  out += std::to_string(line.number);
  if (line.items.empty()) return;
  out += ' ';
  LineWriter(out, line.items).write();
}

void appendZmakebasProgram(std::string& out, const ProgramOrigin& origin, std::size_t declaredLength,
                           std::span<const std::uint8_t> program) {
  out += "# program: \"" + nameText(origin.name) + "\"\n";
  out += "# autostart: " + (origin.autostart ? "line " + std::to_string(*origin.autostart) : std::string("none")) +
         '\n';
  out += "# zmakebas options: -n " + shellName(origin.name) +
         (origin.autostart ? " -a " + std::to_string(*origin.autostart) : std::string()) + '\n';
  out += "# source: " + origin.source + '\n';

  // The notes go before the program: the lines wait in their own text.
  const auto note = [&](const std::string& text) { out += "# will not come back: " + text + '\n'; };
  if (declaredLength > program.size())
    note("the program is " + bytesText(declaredLength) + " long, the block ends after " +
         std::to_string(program.size()));
  if (program.size() > kLongestProgram)
    note("the program is " + bytesText(program.size()) + " long, zmakebas makes programs of " +
         std::to_string(kLongestProgram) + " at most");
  std::string lines;
  std::optional<std::uint16_t> previous;
  BasicLineDecoder decoder(program, kZmakebasLineRules);
  for (BasicLine line; decoder.next(line);) {
    const std::string where = "line " + std::to_string(line.number);
    if (line.cut)
      note(where + " holds " + bytesText(line.length) + ", the program ends after " +
           std::to_string(program.size() - line.offset - kLineHeaderSize));
    else if (!line.endsInEnter)
      note(where + ": its length word says " + bytesText(line.length) + ", the last of them is not its ENTER");
    if (line.number > kLargestLineNumber) note(where + ": zmakebas takes line numbers up to 9999");
    if (line.length > kLongestLineBytes)
      note(where + " holds " + bytesText(line.length) + ", zmakebas makes lines of " +
           std::to_string(kLongestLineBytes) + " at most");
    if (previous && line.number <= *previous)
      note(where + " follows line " + std::to_string(*previous) + ": zmakebas takes rising line numbers only");
    previous = line.number;
    const std::size_t start = lines.size();
    appendZmakebasLine(lines, line);
    if (lines.size() - start > kLongestTextLine)
      note(where + " is " + std::to_string(lines.size() - start) + " characters long, zmakebas reads " +
           std::to_string(kLongestTextLine));
    lines += '\n';
  }
  if (decoder.offset() < program.size())
    note(bytesText(program.size() - decoder.offset()) + " behind the last line, from offset " +
         std::to_string(decoder.offset()));
  out += lines;
}

}  // namespace zx::spectrum
