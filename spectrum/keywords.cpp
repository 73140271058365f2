#include "spectrum/keywords.h"

#include <array>

namespace zx {

namespace {

// 165 to 255, stored exactly as listed.
constexpr std::array<std::string_view, 91> kKeywords48 = {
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

constexpr std::string_view kSpectrumKeyword = "SPECTRUM ";  // 163 on the 128K
constexpr std::string_view kPlayKeyword = "PLAY ";          // 164 on the 128K

}  // namespace

std::string_view tokenText(std::uint8_t code, KeywordSet set) {
  if (code >= kFirstToken) return kKeywords48[code - kFirstToken];
  if (!isToken(code, set)) return {};
  return code == kSpectrumToken ? kSpectrumKeyword : kPlayKeyword;
}

}  // namespace zx
