#include <gtest/gtest.h>

#include "common/console.h"

namespace zx {
namespace {

TEST(Cp437ToUtf8, convertsUmlautsAndBoxLinesAndKeepsTheBell) {
  EXPECT_EQ(cp437ToUtf8("\x81\x84\x07"), "\xC3\xBC\xC3\xA4\x07");
  EXPECT_EQ(cp437ToUtf8("\xB3\xC4\xD9"), "\xE2\x94\x82\xE2\x94\x80\xE2\x94\x98");
}

}  // namespace
}  // namespace zx
