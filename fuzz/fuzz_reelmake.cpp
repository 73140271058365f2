// SPDX-License-Identifier: GPL-3.0-or-later
// REELMAKE's number and option parsing, and the tape it builds read back by
// CASLST. Byte 0 picks the part: 0 the number parser on the rest, 1 the
// option words (the rest split at NUL bytes), 2 a tape image of the rest
// (byte 1: type, bytes 2 and 3: start, then a NUL-ended name and the data).
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "caslst/lister.h"
#include "caslst/listing_writer.h"
#include "check.h"
#include "common/text.h"
#include "reelmake/block_options.h"
#include "reelmake/tape_image.h"

namespace {

using namespace zx::reelmake;

// Sign, then decimal digits or "$" and hexadecimal digits, within 32 signed bits.
std::optional<std::int32_t> expectedInteger(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  if (!text.empty() && text[0] == '$') {
    base = 16;
    text.remove_prefix(1);
  }
  if (text.empty() || text[0] == '+' || text[0] == '-') return std::nullopt;
  std::uint64_t magnitude = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
  if (end != text.data() + text.size()) return std::nullopt;
  if (error == std::errc::result_out_of_range) return std::nullopt;
  const std::uint64_t limit = negative ? std::uint64_t{1} << 31 : (std::uint64_t{1} << 31) - 1;
  if (magnitude > limit) return std::nullopt;
  const std::int64_t value = negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
  return static_cast<std::int32_t>(value);
}

void checkNumber(std::string_view text) {
  // An exact-size copy, so a read past the word shows.
  std::unique_ptr<char[]> copy(new char[text.size() + 1]);
  std::copy(text.begin(), text.end(), copy.get());
  const std::string_view word(copy.get(), text.size());
  ZX_FUZZ_EXPECT(parseInteger(word) == expectedInteger(word));
}

void checkOptions(std::string_view input) {
  std::vector<std::string> words;
  std::size_t start = 0;
  for (;;) {
    std::size_t nul = input.find('\0', start);
    words.emplace_back(input.substr(start, nul == std::string_view::npos ? input.npos : nul - start));
    if (nul == std::string_view::npos) break;
    start = nul + 1;
  }
  const std::optional<BlockOptions> got = parseBlockOptions(words);

  // The words joined with "|" within the text capacity, upper-cased, field by field.
  zx::Text joined;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) zx::appendChar(joined, '|');
    zx::appendText(joined, words[i]);
  }
  ZX_FUZZ_EXPECT(joined.size() <= zx::kTextCapacity);
  zx::upperCase(joined);
  BlockOptions want;
  std::size_t from = 0;
  for (;;) {
    std::size_t bar = joined.find('|', from);
    std::string_view field(joined.data() + from, (bar == std::string::npos ? joined.size() : bar) - from);
    if (field == "/P") {
      want.program = true;
    } else if (field.starts_with("/P:")) {
      want.program = true;
      std::optional<std::int32_t> n = expectedInteger(field.substr(3));
      if (!n) {
        ZX_FUZZ_EXPECT(!got);
        return;
      }
      want.cutLength = static_cast<std::uint16_t>(static_cast<std::uint32_t>(*n) & 0xFFFF);
    }
    if (bar == std::string::npos) break;
    from = bar + 1;
  }
  ZX_FUZZ_EXPECT(got);
  ZX_FUZZ_EXPECT(got->program == want.program);
  ZX_FUZZ_EXPECT(got->cutLength == want.cutLength);
}

// CASLST takes blocks up to 48K + 2 bytes.
constexpr std::size_t kReadableData = 48 * 1024;

void checkTape(std::span<const std::uint8_t> input) {
  if (input.size() < 3) return;
  const std::uint8_t type = input[0] % 4;
  const auto start = static_cast<std::uint16_t>(input[1] | input[2] << 8);
  input = input.subspan(3);
  std::size_t nameEnd = 0;
  while (nameEnd < input.size() && input[nameEnd] != 0) ++nameEnd;
  const std::string name(reinterpret_cast<const char*>(input.data()), nameEnd);
  std::span<const std::uint8_t> rest = input.subspan(std::min(nameEnd + 1, input.size()));
  std::unique_ptr<std::uint8_t[]> data(new std::uint8_t[rest.size()]);
  std::copy(rest.begin(), rest.end(), data.get());
  const std::span<const std::uint8_t> body(data.get(), rest.size());
  if (body.size() > kLargestBody) return;

  const std::vector<std::uint8_t> tape = buildTapeImage(name, start, body, type);
  // Header block (2 + 19 bytes), data block (2 + flag + data + checksum).
  ZX_FUZZ_EXPECT(tape.size() == 2 + 19 + 2 + body.size() + 2);
  ZX_FUZZ_EXPECT(tape[0] == 19 && tape[1] == 0 && tape[2] == kHeaderFlag && tape[3] == type);
  ZX_FUZZ_EXPECT(xorChecksum(std::span(tape).subspan(2, 19)) == 0);
  ZX_FUZZ_EXPECT(tape[21] + tape[22] * 256u == body.size() + 2 && tape[23] == kDataFlag);
  ZX_FUZZ_EXPECT(xorChecksum(std::span(tape).subspan(23)) == 0);
  ZX_FUZZ_EXPECT(std::equal(body.begin(), body.end(), tape.begin() + 24));
  if (body.size() > kReadableData) return;

  // CASLST lists it without a complaint: the header's line with its block length.
  zx::caslst::MemorySink sink;
  zx::caslst::ListingWriter writer(sink);
  zx::caslst::ListingState state({}, writer);
  zx::caslst::listTape(state, "T.TAP", tape);
  ZX_FUZZ_EXPECT(!zx::caslst::finishListing(state));
  ZX_FUZZ_EXPECT(sink.bytes().find("  Blk=" + zx::numberToText(static_cast<std::uint16_t>(body.size()), 5)) !=
                 std::string::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (data[0] % 3) {
    case 0:
      checkNumber(text);
      break;
    case 1:
      checkOptions(text);
      break;
    default:
      if (size <= kLargestBody + 16) checkTape(std::span(data + 1, size - 1));
      break;
  }
  return 0;
}
