// SPDX-License-Identifier: GPL-3.0-or-later
#include "snapshot/basic_keywords.h"

#include <gtest/gtest.h>

#include <memory>

namespace zx {
namespace {

TEST(KeywordSetOf, the128KKeywordsOnlyForThe128KFamilyIn128Basic) {
  struct Case {
    Machine machine;
    std::uint8_t flags;
    bool hasRam;
    KeywordSet expected;
  } cases[] = {
      {Machine::Spectrum128K, 0x10, true, KeywordSet::spectrum128},
      {Machine::SpectrumPlus3, 0x1C, true, KeywordSet::spectrum128},
      {Machine::Pentagon128, 0x10, true, KeywordSet::spectrum128},
      {Machine::Spectrum128K, 0xEF, true, KeywordSet::spectrum48},  // in 48 BASIC
      {Machine::Spectrum48K, 0x10, true, KeywordSet::spectrum48},
      {Machine::TimexTc2068, 0x10, true, KeywordSet::spectrum48},
      {Machine::Spectrum128K, 0x10, false, KeywordSet::spectrum48},  // a screen alone
  };
  auto snapshot = std::make_unique<Snapshot>();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(machineName(c.machine)) + " " + std::to_string(c.flags));
    snapshot->machine = c.machine;
    snapshot->hasRam = c.hasRam;
    snapshot->ram[kSysFlags - kRamStart] = c.flags;
    EXPECT_EQ(keywordSetOf(*snapshot), c.expected);
  }
}

}  // namespace
}  // namespace zx
