#include "common/keywords.h"

#include <array>

namespace zx {

namespace {

constexpr char kKeywordEndMarker = 3;
constexpr std::size_t kItemLimit = 255;

// Stored exactly as listed: most texts carry one trailing blank, none a leading one.
constexpr char kKeywordBytes[] =
    "RND\0"  // 165
    "INKEY$\0"  // 166
    "PI\0"  // 167
    "FN \0"  // 168
    "POINT \0"  // 169
    "SCREEN$ \0"  // 170
    "ATTR \0"  // 171
    "AT \0"  // 172
    "TAB \0"  // 173
    "VAL$ \0"  // 174
    "CODE \0"  // 175
    "VAL \0"  // 176
    "LEN \0"  // 177
    "SIN \0"  // 178
    "COS \0"  // 179
    "TAN \0"  // 180
    "ASN \0"  // 181
    "ACS \0"  // 182
    "ATN \0"  // 183
    "LN \0"  // 184
    "EXP \0"  // 185
    "INT \0"  // 186
    "SQR \0"  // 187
    "SGN \0"  // 188
    "ABS \0"  // 189
    "PEEK \0"  // 190
    "IN \0"  // 191
    "USR \0"  // 192
    "STR$ \0"  // 193
    "CHR$ \0"  // 194
    "NOT \0"  // 195
    "BIN \0"  // 196
    "OR \0"  // 197
    "AND \0"  // 198
    "<=\0"  // 199
    ">=\0"  // 200
    "<>\0"  // 201
    "LINE \0"  // 202
    "THEN \0"  // 203
    "TO \0"  // 204
    "STEP \0"  // 205
    "DEF FN \0"  // 206
    "CAT \0"  // 207
    "FORMAT \0"  // 208
    "MOVE \0"  // 209
    "ERASE \0"  // 210
    "OPEN #\0"  // 211
    "CLOSE #\0"  // 212
    "MERGE \0"  // 213
    "VERIFY \0"  // 214
    "BEEP \0"  // 215
    "CIRCLE \0"  // 216
    "INK \0"  // 217
    "PAPER \0"  // 218
    "FLASH \0"  // 219
    "BRIGHT \0"  // 220
    "INVERSE \0"  // 221
    "OVER \0"  // 222
    "OUT \0"  // 223
    "LPRINT \0"  // 224
    "LLIST \0"  // 225
    "STOP \0"  // 226
    "READ \0"  // 227
    "DATA \0"  // 228
    "RESTORE \0"  // 229
    "NEW \0"  // 230
    "BORDER \0"  // 231
    "CONTINUE \0"  // 232
    "DIM \0"  // 233
    "REM \0"  // 234
    "FOR \0"  // 235
    "GO TO \0"  // 236
    "GO SUB \0"  // 237
    "INPUT \0"  // 238
    "LOAD \0"  // 239
    "LIST \0"  // 240
    "LET \0"  // 241
    "PAUSE \0"  // 242
    "NEXT \0"  // 243
    "POKE \0"  // 244
    "PRINT \0"  // 245
    "PLOT \0"  // 246
    "RUN \0"  // 247
    "SAVE \0"  // 248
    "RANDOMIZE \0"  // 249
    "IF \0"  // 250
    "CLS \0"  // 251
    "DRAW \0"  // 252
    "CLEAR \0"  // 253
    "RETURN \0"  // 254
    "COPY \0"  // 255
    "\3";

constexpr SpacedKeywords spacedKeywords() {
  SpacedKeywords t{};
  std::size_t pos = 0;
  for (unsigned code = 0; code < kCodeCount; ++code) {
    std::size_t at = code * kKeywordCopySize;
    t.bytes[at++] = ' ';
    if (code < kFirstToken) {
      t.bytes[at++] = static_cast<char>(code);
    } else {
      while (kKeywordBytes[pos] != '\0') t.bytes[at++] = kKeywordBytes[pos++];
      ++pos;
    }
    t.sizes[code] = static_cast<std::uint8_t>(at - code * kKeywordCopySize);
  }
  return t;
}

constexpr std::size_t longestText(const SpacedKeywords& t) {
  std::size_t longest = 0;
  for (std::uint8_t size : t.sizes) longest = size > longest ? size : longest;
  return longest;
}

}  // namespace

constexpr SpacedKeywords kSpacedKeywords = spacedKeywords();
static_assert(longestText(kSpacedKeywords) == kLongestSpacedKeyword);
static_assert(kLongestSpacedKeyword <= kKeywordCopySize);  // one copy takes any text, the blank included

const StringTable kKeywordTable{std::string_view(kKeywordBytes, sizeof kKeywordBytes - 1),
                                kKeywordEndMarker};

Text stringTableItem(const StringTable& table, std::uint16_t n) {
  std::uint16_t item = 1;
  std::size_t pos = 0;
  const std::string_view bytes = table.bytes;
  while (pos < bytes.size() && bytes[pos] != table.endMarker) {
    if (item >= n) {
      Text result;
      while (pos < bytes.size() && bytes[pos] != '\0' && bytes[pos] != table.endMarker &&
             result.size() < kItemLimit)
        result.push_back(bytes[pos++]);
      return result;
    }
    if (bytes[pos] == '\0') ++item;
    ++pos;
  }
  return Text();
}

Text keywordText(std::uint8_t code) {
  if (code >= kFirstToken) return stringTableItem(kKeywordTable, code - kFirstToken + 1);
  return Text(1, static_cast<char>(code));
}

}  // namespace zx
