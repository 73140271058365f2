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

TEST(GuardedMemory, refusesMoreThanTheLargestFreeBlockAndFreesOnce) {
  std::uint8_t sentinel = 0;
  std::uint8_t* pointer = &sentinel;
  setLargestFreeBlockForTesting(65533);
  EXPECT_FALSE(guardedGetMem(pointer, 65534));
  EXPECT_EQ(pointer, &sentinel);
  EXPECT_TRUE(guardedGetMem(pointer, 65533));
  setLargestFreeBlockForTesting(std::nullopt);
  guardedFreeMem(pointer, 65533);
  EXPECT_EQ(pointer, nullptr);
  guardedFreeMem(pointer, 65533);  // a second release does nothing
  EXPECT_EQ(pointer, nullptr);
}

}  // namespace
}  // namespace zx
