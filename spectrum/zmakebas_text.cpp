#include "spectrum/zmakebas_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "spectrum/charset.h"
#include "spectrum/keywords.h"

namespace zx::spectrum {

namespace {

constexpr std::uint8_t kQuote = '"';
constexpr std::uint8_t kBackslash = '\\';
constexpr std::uint8_t kSpace = ' ';
constexpr std::uint8_t kPoint = '.';
constexpr std::uint8_t kCopyright = 127;      // written \*
constexpr std::uint8_t kFirstGraphic = 128;   // block graphics: a two-character drawing
constexpr std::uint8_t kFirstUdg = 144;       // \a to \u
constexpr std::uint8_t kLastUdg = 164;
constexpr std::uint8_t kFirstControl = 16;    // INK to OVER take one parameter
constexpr std::uint8_t kAtCode = 22;          // AT and TAB take two
constexpr std::uint8_t kTabCode = 23;
constexpr std::uint8_t kBinToken = 196;
constexpr std::uint8_t kValStringToken = 174;  // zmakebas reads "VAL$" as VAL and "$"
constexpr std::uint8_t kRemToken = 234;
constexpr std::size_t kStoredFormSize = 5;
constexpr std::size_t kLongestNumberText = 64;  // a number is looked for this far; a longer one goes as escapes
constexpr std::size_t kLineHeaderSize = 4;     // number (high byte first), length
constexpr std::uint8_t kLastLineHighByte = 63;  // the Spectrum stops at a line number above 16383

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

bool isLetter(std::uint8_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(std::uint8_t c) { return c >= '0' && c <= '9'; }
// Characters that run on into a letter, a keyword or a number behind them.
bool joinsOn(char c) {
  const auto b = static_cast<std::uint8_t>(c);
  return isLetter(b) || isDigit(b) || c == '.' || c == '$' || c == '#';
}
char lowerCase(std::uint8_t c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c); }

std::string_view trimmedKeyword(std::uint8_t token) {
  std::string_view text = tokenText(token);
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// Runs of letters that zmakebas turns into a keyword. It matches a keyword
// only where a letter is on neither side, so a name such as "at" or "rem" is
// one, "xat" and "remx" are not. Its keywords spell with or without the
// blank ("goto", "deffn"), the part before the blank reads as a keyword
// behind which the rest may follow ("go" then TO), "chr" then "$" reads as
// CHR$, and it knows the 128's PLAY and SPECTRUM and the spelling RANDOMISE.
constexpr std::size_t kShortestKeywordRun = 2;
constexpr std::size_t kLongestKeywordRun = 9;  // "randomize", "randomise"

// Made once: every run of letters goes through them.
struct Spellings {
  std::array<std::array<char, 6>, 256> escape{};  // "\{255}"
  std::array<std::uint8_t, 256> escapeSize{};
  std::array<std::string_view, 256> keyword{};  // without blanks
  std::array<bool, 26 * 26> runStarts{};         // the first two letters of a run in runs
  std::vector<std::string> runs;                 // sorted, lower case
};

Spellings makeSpellings() {
  Spellings s;
  for (unsigned b = 0; b < 256; ++b) {
    const std::string text = "\\{" + std::to_string(b) + "}";
    std::copy(text.begin(), text.end(), s.escape[b].begin());
    s.escapeSize[b] = static_cast<std::uint8_t>(text.size());
    if (b >= kFirstToken) s.keyword[b] = trimmedKeyword(static_cast<std::uint8_t>(b));
  }
  s.runs = {"play", "spectrum", "randomise"};
  for (unsigned code = kFirstToken; code <= 0xFF; ++code) {
    std::string letters;
    std::string firstWord;
    bool inFirstWord = true;
    for (char c : s.keyword[code]) {
      const auto b = static_cast<std::uint8_t>(c);
      if (isLetter(b)) {
        letters += lowerCase(b);
        if (inFirstWord) firstWord += lowerCase(b);
      } else {
        inFirstWord = false;
      }
    }
    if (!letters.empty()) s.runs.push_back(letters);
    if (!firstWord.empty() && firstWord != letters) s.runs.push_back(firstWord);
  }
  std::sort(s.runs.begin(), s.runs.end());
  s.runs.erase(std::unique(s.runs.begin(), s.runs.end()), s.runs.end());
  for (const std::string& run : s.runs) s.runStarts[(run[0] - 'a') * 26 + (run[1] - 'a')] = true;
  return s;
}

const Spellings kSpellings = makeSpellings();

bool readsAsKeyword(std::string_view lowered) {
  if (lowered.size() < kShortestKeywordRun || lowered.size() > kLongestKeywordRun) return false;
  if (!kSpellings.runStarts[(lowered[0] - 'a') * 26 + (lowered[1] - 'a')]) return false;
  return std::binary_search(kSpellings.runs.begin(), kSpellings.runs.end(), lowered);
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

// No byte takes more: a keyword with a blank on either side, "RANDOMIZE"
// the longest; an escape takes six.
constexpr std::size_t kMostCharactersPerByte = 11;

// Room kept behind the last character.
constexpr std::size_t kSlack = kMostCharactersPerByte;

// Writes into room made beforehand.
struct TextCursor {
  char* at = nullptr;

  TextCursor& operator+=(char c) {
    *at++ = c;
    return *this;
  }
  TextCursor& operator+=(std::string_view s) {
    std::memcpy(at, s.data(), s.size());
    at += s.size();
    return *this;
  }
  void append(std::string_view s) { *this += s; }
  char back() const { return at[-1]; }
};

class LineWriter {
 public:
  LineWriter(std::string& out, std::span<const TextItem> items) : text_(out), items_(items) {}

  void write() {
    // Room made once: no item takes more than kMostCharactersPerByte per byte.
    const std::size_t start = text_.size();
    std::size_t bytes = 0;
    std::size_t lastRem = 0;  // a local: the loop then needs no store per item
    for (std::size_t i = 0; i < items_.size(); ++i) {
      bytes += 1 + items_[i].byteCount;
      if (items_[i].code == kRemToken && items_[i].kind == TextItemKind::token) lastRem = i;
    }
    lastRem_ = lastRem;
    text_.resize(start + kMostCharactersPerByte * bytes + kSlack);
    out_.at = text_.data() + start;
    for (std::size_t i = 0; i < items_.size();) i = writeItem(i);
    text_.resize(static_cast<std::size_t>(out_.at - text_.data()));
  }

 private:
  bool characterAt(std::size_t i) const { return i < items_.size() && items_[i].kind == TextItemKind::character; }
  bool letterAt(std::size_t i) const { return characterAt(i) && isLetter(items_[i].code); }
  bool digitAt(std::size_t i) const { return characterAt(i) && isDigit(items_[i].code); }
  bool lastItem(std::size_t i) const { return i + 1 == items_.size(); }

  void escape(std::uint8_t b) {
    out_ += std::string_view(kSpellings.escape[b].data(), kSpellings.escapeSize[b]);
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
    } else if (c >= kSpace && c < kCopyright) {
      plain(static_cast<char>(c), Piece::other);  // 96, the pound, is the backquote
    } else if (c == kCopyright) {
      out_ += "\\*";
    } else if (c >= kFirstGraphic && c < kFirstUdg) {
      // Left column then right: bit 1 top left, bit 3 bottom left, bit 0 top
      // right, bit 2 bottom right.
      static constexpr char kColumn[] = {' ', '\'', '.', ':'};
      const unsigned bits = c - kFirstGraphic;
      out_ += '\\';
      out_ += kColumn[(bits >> 1 & 1) | (bits >> 2 & 2)];
      out_ += kColumn[(bits & 1) | (bits >> 1 & 2)];
    } else if (c >= kFirstUdg && c <= kLastUdg && context_ != Context::code) {
      // Not in code: zmakebas takes the letter of \a for one beside what
      // follows, so "\aTO" is no keyword and "\a1" no number.
      out_ += '\\';
      out_ += static_cast<char>('a' + (c - kFirstUdg));
    } else {
      escape(c);
      return;
    }
    if (c >= kCopyright) {
      last_ = 0;
      piece_ = Piece::other;
    }
  }

  std::size_t writeItem(std::size_t i) {
    const TextItem& item = items_[i];
    switch (item.kind) {
      case TextItemKind::token:
        if (context_ == Context::code) keyword(item.code, i);
        else escape(item.code);
        return i + 1;
      case TextItemKind::control:
      case TextItemKind::number:
        // Parameters and stored bytes always as escapes: one of them may be a quote.
        escape(item.code);
        for (std::size_t k = 0; k < item.byteCount; ++k) escape(item.bytes[k]);
        return i + 1;
      case TextItemKind::character:
        break;
    }
    const std::uint8_t c = item.code;
    if (context_ != Context::code) {
      if (c == kQuote && context_ == Context::string) context_ = Context::code;
      character(c, lastItem(i));
      return i + 1;
    }
    if (c == kQuote) {
      plain('"', Piece::other);
      context_ = Context::string;
      return i + 1;
    }
    if (isLetter(c)) return letters(i);
    if (isDigit(c) || c == kPoint) return numberOrDigit(i);
    if (c == kSpace) {
      escape(c);  // zmakebas drops every blank outside strings and REM
      return i + 1;
    }
    // "<=", ">=" and "<>" typed as two characters would become one token.
    if ((c == '=' || c == '>') && (last_ == '<' || last_ == '>')) blank();
    character(c, lastItem(i));
    return i + 1;
  }

  void keyword(std::uint8_t token, std::size_t i) {
    if (token == kValStringToken) {
      escape(token);
      return;
    }
    const std::string_view text = kSpellings.keyword[token];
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
    const std::uint8_t next = lastItem(i) ? 0 : items_[i + 1].code;
    static constexpr std::array<bool, 256> kCloseUp = [] {
      std::array<bool, 256> t{};
      for (char c : std::string_view(")*/+-,;:=<>^'")) t[static_cast<std::uint8_t>(c)] = true;
      return t;
    }();
    const bool closeUp = lastItem(i) || (items_[i + 1].kind == TextItemKind::character && kCloseUp[next]);
    if (isLetter(static_cast<std::uint8_t>(last_)) && !closeUp) blank();
  }

  // A run of letters: where zmakebas would read a keyword in part of it
  // that escapes leave as letters alone, the part's first letter goes as an
  // escape too, until no part reads as one. zmakebas also takes the first
  // "rem" of a line outside strings, even inside a name, for the place of
  // REM: only a REM there keeps the text behind it as it stands, so before
  // a REM every "rem" in a name loses its r.
  std::size_t letters(std::size_t i) {
    std::size_t end = i;
    while (letterAt(end)) ++end;
    const bool remFollows = i < lastRem_;
    const std::size_t n = end - i;
    std::array<char, kLongestKeywordRun> small{};
    if (n <= kLongestKeywordRun)
      for (std::size_t k = 0; k < n; ++k) small[k] = lowerCase(items_[i + k].code);
    if ((!remFollows || n < 3) && !readsAsKeyword({small.data(), n <= kLongestKeywordRun ? n : 0})) {
      if (piece_ == Piece::number || (piece_ == Piece::keyword && joinsOn(last_))) blank();
      for (std::size_t k = i; k < end; ++k) out_ += static_cast<char>(items_[k].code);
      last_ = static_cast<char>(items_[end - 1].code);
      piece_ = Piece::letter;
      return end;
    }
    std::string lowered;
    for (std::size_t k = i; k < end; ++k) lowered += lowerCase(items_[k].code);
    std::vector<bool> escaped(end - i, false);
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
    for (std::size_t k = i; k < end; ++k) {
      if (escaped[k - i]) escape(items_[k].code);
      else plain(static_cast<char>(items_[k].code), Piece::letter);
    }
    return end;
  }

  // Digits and points: a number whose stored form zmakebas makes itself from
  // its digits goes as it stands, any other as escapes; zmakebas starts a
  // number at a digit or point behind anything but a letter.
  std::size_t numberOrDigit(std::size_t i) {
    std::array<char, kLongestNumberText> buffer{};
    std::size_t size = 0;
    for (std::size_t k = i; characterAt(k) && size < buffer.size(); ++k) {
      const std::uint8_t c = items_[k].code;
      if (!(isDigit(c) || c == kPoint || c == 'e' || c == 'E' || c == '+' || c == '-')) break;
      buffer[size++] = static_cast<char>(c);
    }
    const std::string_view run(buffer.data(), size);
    const bool binary = i > 0 && items_[i - 1].kind == TextItemKind::token && items_[i - 1].code == kBinToken;
    std::size_t length = binary ? std::min(run.find_first_not_of("01"), run.size()) : numberTextLength(run);
    const std::size_t markerAt = i + length;
    if (length > 0 && markerAt < items_.size() && items_[markerAt].kind == TextItemKind::number) {
      const TextItem& stored = items_[markerAt];
      const auto form = zmakebasNumberForm(run.substr(0, length), binary);
      if (form && stored.byteCount == kStoredFormSize && std::equal(form->begin(), form->end(), stored.bytes.begin())) {
        if (joinsOn(last_)) blank();  // "a 1" is a name and a number, "a1" a name
        out_.append(run.substr(0, length));
        last_ = run[length - 1];
        piece_ = Piece::number;
        return markerAt + 1;
      }
      // The digits as escapes, so that zmakebas makes no number of them, then the stored form.
      for (std::size_t k = i; k < markerAt; ++k) {
        if (letterAt(k)) plain(static_cast<char>(items_[k].code), Piece::letter);
        else escape(items_[k].code);
      }
      return markerAt;
    }
    const std::uint8_t c = items_[i].code;
    if (c == kPoint && !digitAt(i + 1)) {
      if (piece_ == Piece::number) blank();  // "2." would be one number
      plain('.', Piece::other);
    }
    else if (isDigit(c) && piece_ == Piece::letter) plain(static_cast<char>(c), Piece::nameDigit);  // "a1": a name
    else escape(c);
    return i + 1;
  }

  std::string& text_;
  TextCursor out_;
  std::span<const TextItem> items_;
  Context context_ = Context::code;
  char last_ = 0;  // the last character written as it stands in code; 0 after an escape
  Piece piece_ = Piece::none;
  std::size_t lastRem_ = 0;  // the last REM token's item; 0 for none
};

std::string bytesText(std::size_t n) { return std::to_string(n) + (n == 1 ? " byte" : " bytes"); }

std::string nameText(std::string_view name) {
  std::string text;
  for (char c : name) {
    const auto b = static_cast<std::uint8_t>(c);
    if (b >= kSpace && b < kCopyright && b != kBackslash) text += c;
    else text += "\\{" + std::to_string(b) + "}";
  }
  return text;
}

// The name as a shell word for -n: blanks behind it dropped, as zmakebas
// fills them in; a name beyond plain characters in bash's $'...' quoting.
std::string shellName(std::string_view name) {
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  const bool plainOnly = std::all_of(name.begin(), name.end(), [](char c) {
    const auto b = static_cast<std::uint8_t>(c);
    return b >= kSpace && b < kCopyright && c != '\'' && c != '\\';
  });
  if (plainOnly) return "'" + std::string(name) + "'";
  std::string word = "$'";
  for (char c : name) {
    const auto b = static_cast<std::uint8_t>(c);
    static constexpr char kHex[] = "0123456789abcdef";
    if (c == '\'' || c == '\\') word += {'\\', c};
    else if (b >= kSpace && b < kCopyright) word += c;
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

namespace {

void splitInto(std::span<const std::uint8_t> text, std::vector<TextItem>& items) {
  items.resize(text.size());  // at most an item a byte
  TextItem* next = items.data();
  for (std::size_t i = 0; i < text.size();) {
    TextItem& item = *next++;
    item = TextItem{};
    const std::uint8_t c = text[i++];
    item.code = c;
    std::size_t wanted = 0;
    if (c >= kFirstToken) {
      item.kind = TextItemKind::token;
    } else if (c == kNumberMarker && text.size() - i >= kStoredFormSize) {
      item.kind = TextItemKind::number;
      wanted = kStoredFormSize;
    } else if (c >= kFirstControl && c <= kTabCode) {
      item.kind = TextItemKind::control;
      wanted = std::min<std::size_t>(c >= kAtCode ? 2 : 1, text.size() - i);
    }
    for (std::size_t k = 0; k < wanted; ++k) item.bytes[k] = text[i++];
    item.byteCount = static_cast<std::uint8_t>(wanted);
  }
  items.resize(static_cast<std::size_t>(next - items.data()));
}

// One line of the program area as the Spectrum keeps it.
struct ProgramLine {
  std::uint16_t number = 0;
  std::size_t length = 0;                // as its length word says
  std::span<const std::uint8_t> text;    // what the area holds of it, the ENTER left out
  bool cut = false;                      // the area ends before its length
  bool endsInEnter = false;
};

// Calls use(line) for every line up to the program's end; answers where that is.
template <class Use>
std::size_t forEachLine(std::span<const std::uint8_t> program, Use use) {
  std::size_t pos = 0;
  while (program.size() - pos >= kLineHeaderSize && program[pos] <= kLastLineHighByte) {
    ProgramLine line;
    line.number = static_cast<std::uint16_t>(program[pos] << 8 | program[pos + 1]);
    line.length = program[pos + 2] | program[pos + 3] << 8;
    pos += kLineHeaderSize;
    line.text = program.subspan(pos, std::min(line.length, program.size() - pos));
    pos += line.text.size();
    line.cut = line.text.size() < line.length;
    line.endsInEnter = !line.text.empty() && line.text.back() == kEnterCode;
    if (line.endsInEnter) line.text = line.text.first(line.text.size() - 1);
    use(line);
  }
  return pos;
}

// A line of at most this many bytes cannot make a text line too long for
// zmakebas: each byte takes at most an escape's six characters.
constexpr std::size_t kSurelyShortLine = (kLongestTextLine - 6) / 6;

}  // namespace

std::vector<TextItem> splitLineText(std::span<const std::uint8_t> text) {
  std::vector<TextItem> items;
  splitInto(text, items);
  return items;
}

void appendZmakebasLine(std::string& out, std::uint16_t number, std::span<const TextItem> items) {
  out += std::to_string(number);
  if (items.empty()) return;
  out += ' ';
  LineWriter(out, items).write();
}

void appendZmakebasProgram(std::string& out, const ProgramOrigin& origin, std::size_t declaredLength,
                           std::span<const std::uint8_t> program) {
  std::vector<TextItem> items;
  out += "# program: \"" + nameText(origin.name) + "\"\n";
  out += "# autostart: " + (origin.autostart ? "line " + std::to_string(*origin.autostart) : std::string("none")) +
         '\n';
  out += "# zmakebas options: -n " + shellName(origin.name) +
         (origin.autostart ? " -a " + std::to_string(*origin.autostart) : std::string()) + '\n';
  out += "# source: " + origin.source + '\n';

  // The notes go before the program, so a first walk finds what they tell.
  const auto note = [&](const std::string& text) { out += "# will not come back: " + text + '\n'; };
  if (declaredLength > program.size())
    note("the program is " + bytesText(declaredLength) + " long, the block ends after " +
         std::to_string(program.size()));
  if (program.size() > kLongestProgram)
    note("the program is " + bytesText(program.size()) + " long, zmakebas makes programs of " +
         std::to_string(kLongestProgram) + " at most");
  std::optional<std::uint16_t> previous;
  std::string scratch;
  const std::size_t end = forEachLine(program, [&](const ProgramLine& line) {
    const std::string where = "line " + std::to_string(line.number);
    if (line.cut)
      note(where + " holds " + bytesText(line.length) + ", the program ends after " +
           std::to_string(line.text.size()));
    else if (!line.endsInEnter)
      note(where + ": its length word says " + bytesText(line.length) + ", the last of them is not its ENTER");
    if (line.number > kLargestLineNumber) note(where + ": zmakebas takes line numbers up to 9999");
    if (line.length > kLongestLineBytes)
      note(where + " holds " + bytesText(line.length) + ", zmakebas makes lines of " +
           std::to_string(kLongestLineBytes) + " at most");
    if (previous && line.number <= *previous)
      note(where + " follows line " + std::to_string(*previous) + ": zmakebas takes rising line numbers only");
    previous = line.number;
    if (line.text.size() > kSurelyShortLine) {
      scratch.clear();
      splitInto(line.text, items);
      appendZmakebasLine(scratch, line.number, items);
      if (scratch.size() > kLongestTextLine)
        note(where + " is " + std::to_string(scratch.size()) + " characters long, zmakebas reads " +
             std::to_string(kLongestTextLine));
    }
  });
  if (end < program.size())
    note(bytesText(program.size() - end) + " behind the last line, from offset " + std::to_string(end));

  out.reserve(out.size() + 2 * program.size());
  forEachLine(program, [&](const ProgramLine& line) {
    splitInto(line.text, items);
    appendZmakebasLine(out, line.number, items);
    out += '\n';
  });
}

}  // namespace zx::spectrum
