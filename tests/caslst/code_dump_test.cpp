// SPDX-License-Identifier: GPL-3.0-or-later
#include "caslst/code_dump.h"

#include <gtest/gtest.h>

#include "caslst/lister.h"
#include "listing_fixture.h"

namespace zx::caslst {
namespace {

using test::Bytes;

TEST(CodeDump, threeUnprintableBytes) {
  test::Listing listing;
  dumpCode(listing.state, Bytes{243, 175, 0});
  const std::string line = "     0: F3 AF 00" + std::string(43, ' ') + "...";
  ASSERT_EQ(line.size(), 62u);
  EXPECT_EQ(listing.text(), line + "\n\n");
}

TEST(CodeDump, sixteenCharactersWithBlankAfterTheEighth) {
  test::Listing listing;
  dumpCode(listing.state, test::bytesOf("HELLO WORLD 1234"));
  EXPECT_EQ(listing.text(),
            "     0: 48 45 4C 4C 4F 20 57 4F  52 4C 44 20 31 32 33 34   HELLO WO RLD 1234\n\n");
}

TEST(CodeDump, seventeenBytesTakeTwoLines) {
  Bytes bytes(17, 'A');
  bytes[16] = 0x7F;
  test::Listing listing;
  dumpCode(listing.state, bytes);
  EXPECT_EQ(listing.text(),
            "     0: 41 41 41 41 41 41 41 41  41 41 41 41 41 41 41 41   AAAAAAAA AAAAAAAA\n"
            "    16: 7F" + std::string(49, ' ') + ".\n\n");
}

TEST(CodeDump, emptyBlockWritesNothing) {
  test::Listing listing;
  dumpCode(listing.state, {});
  EXPECT_EQ(listing.text(), "");
}

TEST(CodeDump, offsetsCountFromTheBlockStartPastTenThousand) {
  Bytes bytes(10016, 0x20);
  test::Listing listing;
  dumpCode(listing.state, bytes);
  const std::string text = listing.text();
  EXPECT_NE(text.find("\n 10000: 20 20"), std::string::npos);
}

TEST(CodeDump, failedWriteSetsTheMessage) {
  test::LimitedSink sink(0);
  ListingWriter writer(sink, 1);
  ListingState state({}, writer);
  writer.writeText("x");  // the next line makes the writer hand this on
  dumpCode(state, Bytes{1, 2, 3});
  EXPECT_EQ(state.message, "Cannot write to output file!");
}

// Also the blank line behind the last dump line: a refused write there was
// once lost, and the run ended with status 0 and a cut listing.
TEST(CodeDump, aRefusedWriteAtAnyByteEndsWithItsMessage) {
  const Bytes body(20, 0x41);
  test::Listing whole;
  dumpCode(whole.state, body);
  const std::string text = whole.text();
  for (std::size_t room = 0; room < text.size(); ++room) {
    test::LimitedSink sink(room);
    ListingWriter writer(sink, 8);
    ListingState state({}, writer);
    dumpCode(state, body);
    EXPECT_TRUE(finishListing(state)) << room;
    EXPECT_EQ(state.message, "Cannot write to output file!") << room;
  }
}

}  // namespace
}  // namespace zx::caslst
