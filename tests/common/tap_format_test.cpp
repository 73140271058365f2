#include <gtest/gtest.h>

#include "common/tap_format.h"

namespace zx {
namespace {

TEST(TapHeader, bodyBytesAndFieldsMeetBothWays) {
  const std::array<std::uint8_t, tap::kHeaderBodySize> body = {
      3,                                               // type: bytes
      'S', 'C', 'R', 'E', 'E', 'N', ' ', ' ', ' ', ' ',  // name, filled with blanks
      0x00, 0x1B,                                      // data length 6912
      0x00, 0x40,                                      // param1: start 16384
      0x00, 0x80,                                      // param2: 32768
  };
  const tap::Header header = tap::decodeHeader(body);
  EXPECT_EQ(header.type, tap::kBytesType);
  EXPECT_EQ(header.name[0], 'S');
  EXPECT_EQ(header.name[9], ' ');
  EXPECT_EQ(header.dataLength, 6912);
  EXPECT_EQ(header.param1, 16384);
  EXPECT_EQ(header.param2, 32768);
  EXPECT_EQ(tap::encodeHeader(header), body);
}

}  // namespace
}  // namespace zx
