// A BASIC program as zmakebas text: `zmakebas -r` of the text gives the
// program's bytes back, byte for byte, wherever zmakebas can express them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zx::spectrum {

// One item of a line's text as the writer takes it. Digits stay characters;
// the stored form behind them is an item of its own.
enum class TextItemKind : std::uint8_t {
  character,  // a byte below the tokens that stands for itself
  token,      // a keyword code, 165 to 255
  control,    // INK to TAB (16 to 23) with the parameter bytes the line holds
  number,     // the marker 14 and its five stored bytes
};

struct TextItem {
  TextItemKind kind = TextItemKind::character;
  std::uint8_t code = 0;                // the byte itself; 14 for a number
  std::array<std::uint8_t, 5> bytes{};  // a control's parameters, a number's stored form
  std::uint8_t byteCount = 0;           // how many of bytes the line holds
};

// The items of a line's text: the bytes behind its length word, its ENTER left out.
std::vector<TextItem> splitLineText(std::span<const std::uint8_t> text);

// Appends one line as zmakebas reads it: the number, a blank and the items; no newline.
void appendZmakebasLine(std::string& out, std::uint16_t number, std::span<const TextItem> items);

// What the '#' lines before a program tell of it.
struct ProgramOrigin {
  std::string_view name;                 // the header's name bytes, blanks behind it included
  std::optional<std::uint16_t> autostart;  // none when the header asks for none
  std::string source;                    // where it was read, e.g. "tape block 2 of GAME.TAP"
};

// Appends the '#' lines of origin, a '#' note for every place zmakebas
// cannot bring back, and the lines, each closed by a newline.
// declaredLength: the program's length as its header gives it; program holds
// what of it the block has (fewer bytes when the block ends first).
void appendZmakebasProgram(std::string& out, const ProgramOrigin& origin, std::size_t declaredLength,
                           std::span<const std::uint8_t> program);

// The five-byte form zmakebas stores behind the digits of text (decimal, or
// binary behind BIN); none where it would refuse the number.
std::optional<std::array<std::uint8_t, 5>> zmakebasNumberForm(std::string_view text, bool binary);

}  // namespace zx::spectrum
