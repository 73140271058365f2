// SPDX-License-Identifier: GPL-3.0-or-later
// Listing sinks and option sets shared by CASLST's tests and fuzz harnesses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "caslst/lister_state.h"
#include "caslst/listing_writer.h"

namespace zx::caslst::test {

// A sink that takes the first `room` bytes and refuses the rest.
class LimitedSink : public OutputSink {
 public:
  explicit LimitedSink(std::size_t room) : room_(room) {}
  bool write(std::string_view bytes) override {
    if (bytes.size() > room_) {
      bytes_.append(bytes.substr(0, room_));
      room_ = 0;
      return false;
    }
    bytes_.append(bytes);
    room_ -= bytes.size();
    return true;
  }
  const std::string& bytes() const { return bytes_; }

 private:
  std::size_t room_;
  std::string bytes_;
};

// Bits 0 to 6 select P, V, C, H, W, G and E.
inline ListerOptions listerOptionsOf(std::uint8_t bits, bool keepGoing = false) {
  ListerOptions o;
  o.program = bits & 1;
  o.variables = bits & 2;
  o.code = bits & 4;
  o.holdHeaders = bits & 8;
  o.windows = bits & 16;
  o.graphics = bits & 32;
  o.shortError = bits & 64;
  o.keepGoing = keepGoing;
  return o;
}

}  // namespace zx::caslst::test
