// SPDX-License-Identifier: GPL-3.0-or-later
#include "caslst/json_text.h"

#include <charconv>
#include <cmath>

namespace zx::caslst {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr unsigned char kFirstUnescaped = 0x20;

}  // namespace

void appendJsonString(std::string& out, std::string_view utf8) {
  out.push_back('"');
  std::size_t plain = 0;  // start of the run that needs no escape
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c >= kFirstUnescaped && c != '"' && c != '\\') continue;
    out.append(utf8, plain, i - plain);
    plain = i + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        out += "\\u00";
        out.push_back(kHexDigits[c >> 4]);
        out.push_back(kHexDigits[c & 15]);
    }
  }
  out.append(utf8, plain);
  out.push_back('"');
}

void appendJsonKey(std::string& out, std::string_view key) {
  if (!out.empty() && out.back() != '{') out.push_back(',');
  out.push_back('"');
  out += key;  // the writers' own names: nothing to escape
  out += "\":";
}

void appendJsonUnsigned(std::string& out, std::uint64_t value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

void appendJsonDouble(std::string& out, double value) {
  // A whole number below 2^53 as its digits, not 1e+06.
  constexpr double kExactIntegers = 9007199254740992.0;
  if (std::trunc(value) == value && std::fabs(value) < kExactIntegers) {
    if (value < 0) out.push_back('-');
    appendJsonUnsigned(out, static_cast<std::uint64_t>(std::fabs(value)));
    return;
  }
  // Five bytes never hold more than 2^127 nor less than 2^-129: always finite.
  char digits[32];
  const auto end = std::to_chars(digits, digits + sizeof digits, std::isfinite(value) ? value : 0.0).ptr;
  out.append(digits, end);
}

void appendJsonNumber(std::string& out, const SpectrumNumber& number) {
  if (!number.integerForm) {
    appendJsonDouble(out, number.toDouble());
    return;
  }
  if (number.negative && number.mantissa != 0) out.push_back('-');
  appendJsonUnsigned(out, number.mantissa);
}

void appendJsonBool(std::string& out, bool value) { out += value ? "true" : "false"; }

void appendHexDigits(std::string& out, std::span<const std::uint8_t> bytes) {
  for (const std::uint8_t b : bytes) {
    out.push_back(kHexDigits[b >> 4]);
    out.push_back(kHexDigits[b & 15]);
  }
}

}  // namespace zx::caslst
