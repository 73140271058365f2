// SPDX-License-Identifier: GPL-3.0-or-later
// The keywords the Spectrum's tokens stand for, and how a listing sets them off.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "spectrum/charset.h"

namespace zx {

// Which codes are tokens: the 48K's 165 to 255, or the 128K's, where 163 and
// 164 are SPECTRUM and PLAY.
enum class KeywordSet : std::uint8_t {
  spectrum48,
  spectrum128,
};
constexpr std::uint8_t kSpectrumToken = 163;  // the 128K's own two, UDGs on the 48K
constexpr std::uint8_t kPlayToken = 164;

constexpr std::uint8_t firstToken(KeywordSet set) { return set == KeywordSet::spectrum128 ? kSpectrumToken : kFirstToken; }
constexpr bool isToken(std::uint8_t code, KeywordSet set) { return code >= firstToken(set); }

// The 48K's keywords, 165 to 255, stored exactly as listed; known at compile
// time, so that a writer's tables can be made from them.
inline constexpr std::array<std::string_view, 91> kKeywords48 = {
    "RND",  // 165
    "INKEY$",  // 166
    "PI",  // 167
    "FN ",  // 168
    "POINT ",  // 169
    "SCREEN$ ",  // 170
    "ATTR ",  // 171
    "AT ",  // 172
    "TAB ",  // 173
    "VAL$ ",  // 174
    "CODE ",  // 175
    "VAL ",  // 176
    "LEN ",  // 177
    "SIN ",  // 178
    "COS ",  // 179
    "TAN ",  // 180
    "ASN ",  // 181
    "ACS ",  // 182
    "ATN ",  // 183
    "LN ",  // 184
    "EXP ",  // 185
    "INT ",  // 186
    "SQR ",  // 187
    "SGN ",  // 188
    "ABS ",  // 189
    "PEEK ",  // 190
    "IN ",  // 191
    "USR ",  // 192
    "STR$ ",  // 193
    "CHR$ ",  // 194
    "NOT ",  // 195
    "BIN ",  // 196
    "OR ",  // 197
    "AND ",  // 198
    "<=",  // 199
    ">=",  // 200
    "<>",  // 201
    "LINE ",  // 202
    "THEN ",  // 203
    "TO ",  // 204
    "STEP ",  // 205
    "DEF FN ",  // 206
    "CAT ",  // 207
    "FORMAT ",  // 208
    "MOVE ",  // 209
    "ERASE ",  // 210
    "OPEN #",  // 211
    "CLOSE #",  // 212
    "MERGE ",  // 213
    "VERIFY ",  // 214
    "BEEP ",  // 215
    "CIRCLE ",  // 216
    "INK ",  // 217
    "PAPER ",  // 218
    "FLASH ",  // 219
    "BRIGHT ",  // 220
    "INVERSE ",  // 221
    "OVER ",  // 222
    "OUT ",  // 223
    "LPRINT ",  // 224
    "LLIST ",  // 225
    "STOP ",  // 226
    "READ ",  // 227
    "DATA ",  // 228
    "RESTORE ",  // 229
    "NEW ",  // 230
    "BORDER ",  // 231
    "CONTINUE ",  // 232
    "DIM ",  // 233
    "REM ",  // 234
    "FOR ",  // 235
    "GO TO ",  // 236
    "GO SUB ",  // 237
    "INPUT ",  // 238
    "LOAD ",  // 239
    "LIST ",  // 240
    "LET ",  // 241
    "PAUSE ",  // 242
    "NEXT ",  // 243
    "POKE ",  // 244
    "PRINT ",  // 245
    "PLOT ",  // 246
    "RUN ",  // 247
    "SAVE ",  // 248
    "RANDOMIZE ",  // 249
    "IF ",  // 250
    "CLS ",  // 251
    "DRAW ",  // 252
    "CLEAR ",  // 253
    "RETURN ",  // 254
    "COPY ",  // 255
};

// A token's keyword as the Spectrum lists it (most end in one blank, none
// starts with one); empty for a code that is not a token of the set.
std::string_view tokenText(std::uint8_t code, KeywordSet set = KeywordSet::spectrum48);

// Statements and clauses (LINE to COPY, and the 128K's two) and OR and AND are
// set off by a blank unless the character before them is one; functions and
// comparisons are not.
constexpr bool takesLeadingBlank(std::uint8_t code) {
  return code == kSpectrumToken || code == kPlayToken || code == 197 || code == 198 || code >= 202;
}
constexpr bool blankBeforeToken(std::uint8_t code, char last) { return takesLeadingBlank(code) && last != ' '; }

}  // namespace zx
