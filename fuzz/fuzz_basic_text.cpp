// SPDX-License-Identifier: GPL-3.0-or-later
// A program area as zmakebas text: byte 0 is the header's name's first byte,
// byte 1 adds to the program length the header gives (a block cut short);
// the rest is the program area, in an exact-size heap copy. The text holds
// only printable ASCII and newlines, and every line is a '#' line or begins
// with a line number.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "check.h"
#include "spectrum/zmakebas_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t programSize = size - 2;
  std::unique_ptr<std::uint8_t[]> program(new std::uint8_t[programSize]);
  std::copy(data + 2, data + size, program.get());
  std::string name = "fuzz      ";
  name[0] = static_cast<char>(data[0]);
  std::string out;
  zx::spectrum::appendZmakebasProgram(out, {name, data[1], "fuzz"}, programSize + data[1],
                                      std::span<const std::uint8_t>(program.get(), programSize));
  ZX_FUZZ_EXPECT(!out.empty() && out.back() == '\n');
  bool lineStart = true;
  for (char c : out) {
    const auto b = static_cast<unsigned char>(c);
    ZX_FUZZ_EXPECT(b == '\n' || (b >= 32 && b < 127));
    if (lineStart) ZX_FUZZ_EXPECT(c == '#' || (c >= '0' && c <= '9'));
    lineStart = c == '\n';
  }
  return 0;
}
