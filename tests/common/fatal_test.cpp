// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/fatal.h"
#include "common/memory_guard.h"

#include <gtest/gtest.h>

#include "common/console.h"

namespace zx {
namespace {

TEST(FatalErrorReport, normalEndPrintsNothing) { EXPECT_EQ(fatalErrorReportText(0, 0x1234), ""); }

TEST(FatalErrorReport, showsFaultNumberAndAddressInGerman) {
  std::string report = cp437ToUtf8(fatalErrorReportText(200, 0x001203AF));
  EXPECT_EQ(report.substr(0, 2), "\a\a");
  EXPECT_NE(report.find("\nEs trat ein Systemfehler Nr.200\nan Adresse [0012:03AF] auf.\n"
                        "Bitte setzen Sie sich umgehend mit uns\n"
                        "zur Kl\xC3\xA4rung des Problems in Verbindung !\n\n"),
            std::string::npos);
}

TEST(FatalErrorReport, breakKeyHasNoAddress) {
  EXPECT_NE(fatalErrorReportText(255, 0).find("Nr.255\nan Adresse [0000:0000] auf."), std::string::npos);
}

TEST(AllocateBuffer, refusesMoreThanTheLargestFreeBlock) {
  setLargestFreeBlockForTesting(65533);
  EXPECT_EQ(allocateBuffer(65534), nullptr);
  EXPECT_NE(allocateBuffer(65533), nullptr);
  setLargestFreeBlockForTesting(std::nullopt);
}

}  // namespace
}  // namespace zx
