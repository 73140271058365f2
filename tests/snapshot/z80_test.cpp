// The .Z80 reader and its run-length unpacker.
#include <optional>

#include "common/memory_guard.h"
#include "loader_fixture.h"

namespace zx {
namespace {

using test::MachineState;
using Bytes = std::vector<std::uint8_t>;

// --- unpackZ80Block ----------------------------------------------------------

TEST(UnpackZ80Block, decodesItemsAndRefusesStreamsThatMissTheCount) {
  struct Case {
    const char* label;
    Bytes in;
    std::size_t wanted;
    std::optional<std::size_t> used;
    Bytes out;
  } cases[] = {
      {"empty run then a plain byte", {0xED, 0xED, 0x00, 0x41, 0x41}, 1, 5, {0x41}},
      {"lone ED is a plain byte", {0xED, 0x41}, 2, 2, {0xED, 0x41}},
      {"lone ED at the very end", {0x01, 0xED}, 2, 2, {0x01, 0xED}},
      {"run", {0xED, 0xED, 0x05, 0xAA}, 5, 4, Bytes(5, 0xAA)},
      {"run between plain bytes", {0x41, 0xED, 0xED, 0x02, 0x42, 0x43}, 4, 6, {0x41, 0x42, 0x42, 0x43}},
      {"run of 255", {0xED, 0xED, 0xFF, 0x00}, 255, 4, Bytes(255, 0x00)},
      {"run of ED bytes", {0xED, 0xED, 0x03, 0xED}, 3, 4, {0xED, 0xED, 0xED}},
      {"input beyond the count stays unused", {0x01, 0x02, 0x03}, 2, 2, {0x01, 0x02}},
      {"nothing wanted", {0x01}, 0, 0, {}},
      {"run past the count", {0xED, 0xED, 0x05, 0xAA}, 4, std::nullopt, {}},
      {"input ends early", {0xED, 0xED, 0x05, 0xAA}, 6, std::nullopt, {}},
      {"run item cut short", {0x01, 0xED, 0xED, 0x05}, 6, std::nullopt, {}},
      {"two ED bytes at the end", {0x01, 0xED, 0xED}, 3, std::nullopt, {}},
      {"empty input", {}, 1, std::nullopt, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Exactly the wanted room: the unpacker must never write past it.
    Bytes out(c.wanted);
    auto used = unpackZ80Block(c.in.data(), c.in.size(), out.data(), c.wanted);
    EXPECT_EQ(used, c.used);
    if (c.used) {
      EXPECT_EQ(out, c.out);
    }
  }
}

TEST(PackZ80Block, packsRunsAndNeverFormsAFalseEdPair) {
  struct Case {
    const char* label;
    Bytes in;
    Bytes packed;
  } cases[] = {
      {"four equal bytes stay plain", {1, 1, 1, 1}, {1, 1, 1, 1}},
      {"five equal bytes", {1, 1, 1, 1, 1}, {0xED, 0xED, 5, 1}},
      {"two ED bytes", {0xED, 0xED}, {0xED, 0xED, 2, 0xED}},
      {"lone ED takes the next byte plain", {0xED, 0, 0, 0, 0, 0, 0}, {0xED, 0, 0xED, 0xED, 5, 0}},
      {"lone ED, then too short a run", {0xED, 0, 0, 0, 0, 0}, {0xED, 0, 0, 0, 0, 0}},
      {"lone ED at the end", {7, 0xED}, {7, 0xED}},
      {"run of 257", Bytes(257, 9), {0xED, 0xED, 255, 9, 9, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(test::packZ80Block(c.in), c.packed);
  }
}

TEST(PackZ80Block, unpackUndoesPackOnAwkwardData) {
  Bytes edThenRuns;
  for (int i = 0; i < 3000; ++i) edThenRuns.insert(edThenRuns.end(), {0xED, 0xED, 0xED, 0x00, 0xED, 0x05});
  MachineState s = test::sampleState(5);
  const Bytes inputs[] = {Bytes(s.ram.begin(), s.ram.end()), edThenRuns, Bytes(16384, 0xED),
                          Bytes(1000, 0x00)};
  for (const Bytes& in : inputs) {
    Bytes packed = test::packZ80Block(in);
    Bytes out(in.size());
    EXPECT_EQ(unpackZ80Block(packed.data(), packed.size(), out.data(), out.size()), packed.size());
    EXPECT_EQ(out, in);
  }
}

// --- loadZ80 -------------------------------------------------------------------

constexpr std::size_t kFlags = 12;
constexpr std::size_t kExtraLength = 30;

Bytes concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Bytes with(Bytes bytes, std::size_t offset, std::uint8_t value) {
  bytes[offset] = value;
  return bytes;
}

// A page block with the given stored length word and data.
Bytes pageBlock(std::uint16_t length, std::uint8_t number, const Bytes& data) {
  Bytes out = {static_cast<std::uint8_t>(length & 0xFF), static_cast<std::uint8_t>(length >> 8), number};
  return concat(out, data);
}

Bytes packedPage(const Bytes& page) { return test::packZ80Block(page); }

Bytes pageOf(const MachineState& s, std::uint8_t number) {
  return test::z80PageData(s, false, 0, number);
}

// A 48K version 3 file made of the given page blocks.
Bytes v3With(const MachineState& s, const std::vector<Bytes>& blocks) {
  Bytes out = test::makeZ80Header(s, 3, 0, 0);
  for (const Bytes& b : blocks) out = concat(out, b);
  return out;
}

// The packed v1 memory without its end marker.
Bytes v1PackedBody(const MachineState& s) {
  Bytes file = test::makeZ80V1(s, true);
  file.resize(file.size() - 4);
  return file;
}

class Z80Test : public LoaderTest {
 protected:
  std::uint8_t load(const Bytes& bytes) { return loadZ80(put("GAME.Z80", bytes), image()); }
  bool dispatches(const Bytes& bytes) {
    SnapshotView view;
    return loadSnapshot(kFormatZ80, put("GAME.Z80", bytes), image(), view, false);
  }
};

TEST_F(Z80Test, statusTellsEachWayAFileCanBeBad) {
  MachineState s = test::sampleState(13);
  Bytes v1 = test::makeZ80V1(s, true);
  Bytes v1Plain = test::makeZ80V1(s, false);
  Bytes v3 = test::makeZ80V3(s, 0, 0);
  Bytes header3 = test::makeZ80Header(s, 3, 0, 0);
  // The short version 2 header: the pages begin two bytes earlier.
  const std::size_t v2Header = 30 + 2 + 23;
  Bytes v2 = test::makeZ80V2(s, 0, 0);
  Bytes v2Short = concat(test::makeZ80Header(s, 2, 0, 0, 21), Bytes(v2.begin() + v2Header, v2.end()));
  Bytes page8 = packedPage(pageOf(s, 8));
  Bytes overshoot = concat(packedPage(Bytes(16380, 0x11)), {0xED, 0xED, 0x05, 0x00});
  // 64 empty runs in front of 16384 plain bytes fill the block area exactly.
  Bytes fullArea;
  for (int i = 0; i < 64; ++i) fullArea.insert(fullArea.end(), {0xED, 0xED, 0x00, 0x00});
  fullArea = concat(fullArea, Bytes(16384, 0x11));
  struct Case {
    const char* label;
    Bytes bytes;
    std::uint8_t status;
  } cases[] = {
      {"v1 packed", v1, 0},
      {"v1 plain", v1Plain, 0},
      {"v1 packed, any end marker", concat(v1PackedBody(s), {0xFF, 0xFF, 0xFF, 0xFF}), 0},
      {"v1 packed, 3 bytes behind", concat(v1PackedBody(s), {0, 0xED, 0xED}), 4},
      {"v1 packed, 5 bytes behind", concat(v1PackedBody(s), {0, 0xED, 0xED, 0, 0}), 4},
      {"v1 packed, nothing behind", v1PackedBody(s), 4},
      {"v1 packed, memory short", resized(v1, 20000), 4},
      {"v1 plain, 49153 bytes", resized(v1Plain, 30 + 49153), 5},
      {"v1 plain, 49151 bytes", resized(v1Plain, 30 + 49151), 5},
      {"29 bytes", resized(v1, 29), 1},
      {"empty", {}, 1},
      {"v2 without extra length", resized(v3, 31), 1},
      {"extra length 21", v2Short, 0},
      {"extra length 23", v2, 0},
      {"extra length 55", with(v3, kExtraLength, 55), 3},
      {"extra length 0", with(v3, kExtraLength, 0), 3},
      {"extra header cut", resized(v3, 60), 1},
      {"page shorter than its length", resized(v3, v3.size() - 1), 1},
      {"page header cut to 2 bytes", concat(v3, {0x10, 0x00}), 0},
      {"page run one run past", v3With(s, {pageBlock(5, 8, {0xED, 0xED, 0x05, 0x00, 0x00})}), 6},
      {"page longer than its stream",
       v3With(s, {pageBlock(static_cast<std::uint16_t>(page8.size() + 1), 8, concat(page8, {0}))}), 6},
      {"page overshoots 16384", v3With(s, {pageBlock(static_cast<std::uint16_t>(overshoot.size()), 8, overshoot)}), 6},
      {"page of length 0", v3With(s, {pageBlock(0, 8, {})}), 6},
      {"page of 16640 bytes, the area's size", v3With(s, {pageBlock(16640, 8, fullArea)}), 0},
      {"page of 16641 bytes, refused unread", v3With(s, {pageBlock(16641, 8, concat(fullArea, {0}))}), 1},
      {"page of 0xFFFE bytes", v3With(s, {pageBlock(0xFFFE, 8, Bytes(0xFFFE, 0))}), 1},
      {"unpacked page", v3With(s, {pageBlock(0xFFFF, 8, pageOf(s, 8))}), 0},
      {"unpacked page cut", v3With(s, {pageBlock(0xFFFF, 8, Bytes(16383, 0))}), 1},
      {"header only", header3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(load(c.bytes), c.status);
  }
}

TEST_F(Z80Test, missingFileIsStatusOneWithTheInfoCleared) {
  EXPECT_EQ(loadZ80(dir_.file("NONE.Z80"), image()), 1);
  EXPECT_TRUE(std::all_of(image().begin() + kZ80InfoOffset, image().end(),
                          [](std::uint8_t b) { return b == 0; }));
}

TEST_F(Z80Test, noRoomForAWorkAreaIsStatusTwo) {
  struct HeapLimit {
    HeapLimit() { setLargestFreeBlockForTesting(1000); }
    ~HeapLimit() { setLargestFreeBlockForTesting(std::nullopt); }
  } limit;
  MachineState s = test::sampleState(1);
  EXPECT_EQ(load(test::makeZ80V1(s, true)), 2);
  EXPECT_EQ(load(test::makeZ80V3(s, 0, 0)), 2);
}

TEST_F(Z80Test, everyVersionRoundTripsRamAndRegisters) {
  MachineState s = test::sampleState(17);
  s.af = 0x12F3;     // A 0x12, F 0xF3
  s.afAlt = 0x45A6;
  s.r = 0xC5;        // bit 7 travels in the flags byte
  s.i = 0x3F;
  s.im = 2;
  s.iff1 = 1;
  s.iff2 = 0;
  struct Case {
    const char* label;
    Bytes bytes;
    std::uint8_t version, packed, kind;
  } cases[] = {
      {"v1 packed", test::makeZ80V1(s, true), 1, 1, 0},
      {"v1 plain", test::makeZ80V1(s, false), 1, 0, 0},
      {"v2 48K", test::makeZ80V2(s, 0, 0), 2, 0, 1},
      {"v2 128K", test::makeZ80V2(s, 3, 0), 2, 0, 3},
      {"v3 48K", test::makeZ80V3(s, 0, 0), 3, 0, 1},
      {"v3 48K unpacked pages", test::makeZ80V3(s, 0, 0, {}, false), 3, 0, 1},
      {"v3 48K with Interface 1", test::makeZ80V3(s, 1, 0), 3, 0, 2},
      {"v3 128K", test::makeZ80V3(s, 4, 0), 3, 0, 3},
      {"v3 128K with Interface 1", test::makeZ80V3(s, 5, 0), 3, 0, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_TRUE(dispatches(c.bytes));
    EXPECT_TRUE(ramAt(0, s.ram));
    Z80Info z = readZ80Info(image());
    EXPECT_EQ(z.version, c.version);
    EXPECT_EQ(z.packed, c.packed);
    EXPECT_EQ(z.machineKind, c.kind);
    EXPECT_EQ(z.af, 0xF312);  // A low, F high
    EXPECT_EQ(z.afAlt, 0xA645);
    EXPECT_EQ(z.bc, s.bc);
    EXPECT_EQ(z.de, s.de);
    EXPECT_EQ(z.hl, s.hl);
    EXPECT_EQ(z.bcAlt, s.bcAlt);
    EXPECT_EQ(z.deAlt, s.deAlt);
    EXPECT_EQ(z.hlAlt, s.hlAlt);
    EXPECT_EQ(z.ix, s.ix);
    EXPECT_EQ(z.iy, s.iy);
    EXPECT_EQ(z.pc, s.pc);
    EXPECT_EQ(z.sp, s.sp);
    EXPECT_EQ(z.i, 0x3F);
    EXPECT_EQ(z.r, 0xC5);
    EXPECT_EQ(z.interruptMode, 2);
    EXPECT_EQ(z.iff1, 1);
    EXPECT_EQ(z.iff2, 0);
    EXPECT_EQ(z.areaFilled[0] + z.areaFilled[1] + z.areaFilled[2], 3);
  }
}

TEST_F(Z80Test, headerBytesAreNormalised) {
  MachineState s = test::sampleState(3);
  Bytes bytes = test::makeZ80V1(s, true);
  bytes[27] = 0x80;  // IFF1: any non-zero value
  bytes[28] = 0;
  bytes[29] = 0xF7;  // interrupt mode in bits 0 and 1 only
  bytes[11] = 0xFF;  // R bit 7 comes from the flags byte, not from here
  bytes[kFlags] = 0x20;
  ASSERT_EQ(load(bytes), 0);
  Z80Info z = readZ80Info(image());
  EXPECT_EQ(z.iff1, 1);
  EXPECT_EQ(z.iff2, 0);
  EXPECT_EQ(z.interruptMode, 3);
  EXPECT_EQ(z.r, 0x7F);
}

TEST_F(Z80Test, v1FlagsByte255CountsAsOneSoTheMemoryIsPlain) {
  MachineState s = test::sampleState(3);
  s.r = 0x05;
  ASSERT_EQ(load(with(test::makeZ80V1(s, false), kFlags, 255)), 0);
  Z80Info z = readZ80Info(image());
  EXPECT_EQ(z.r, 0x85);
  EXPECT_EQ(z.packed, 0);
  EXPECT_TRUE(ramAt(0, s.ram));
  // The same byte on a packed file: read as plain, the size is wrong.
  EXPECT_EQ(load(with(test::makeZ80V1(s, true), kFlags, 255)), 5);
}

TEST_F(Z80Test, hardwareModeGivesTheMachineKindByVersion) {
  MachineState s = test::sampleState(3);
  struct Case {
    int version;
    std::uint8_t mode, kind;
  } cases[] = {
      {2, 0, 1}, {2, 1, 2}, {2, 2, 5}, {2, 3, 3}, {2, 4, 4}, {2, 5, 0}, {2, 255, 0},
      {3, 0, 1}, {3, 1, 2}, {3, 2, 5}, {3, 3, 6}, {3, 4, 3}, {3, 5, 4}, {3, 6, 0}, {3, 255, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "version " << c.version << " mode " << int(c.mode));
    Bytes bytes = test::makeZ80Header(s, c.version, c.mode, 0x17);
    ASSERT_EQ(load(bytes), 0);
    Z80Info z = readZ80Info(image());
    EXPECT_EQ(z.machineKind, c.kind);
    EXPECT_EQ(z.last7ffd, c.kind == 3 || c.kind == 4 ? 0x17 : 0);
  }
}

TEST_F(Z80Test, onlyMachinesWhosePagesArePlacedPassTheDispatcher) {
  MachineState s = test::sampleState(23);
  struct Case {
    const char* label;
    Bytes bytes;
    bool loads;
  } cases[] = {
      {"v2 mode 3 is a 128K machine", test::makeZ80V2(s, 3, 0), true},
      {"v3 mode 3 is 48K with M.G.T.", test::makeZ80V3(s, 3, 0, {4, 5, 8}), false},
      {"SamRam", test::makeZ80V3(s, 2, 0, {4, 5, 8}), false},
      {"48K without page 5", test::makeZ80V3(s, 0, 0, {4, 8}), false},
      {"128K, 7FFD = 0", test::makeZ80V3(s, 4, 0), true},
      {"128K, 7FFD = 7", test::makeZ80V3(s, 4, 7), true},
      {"128K, 7FFD = 0x10, ROM bit", test::makeZ80V3(s, 4, 0x10), true},
      {"128K, 7FFD = 2", test::makeZ80V3(s, 4, 2), false},
      {"128K, 7FFD = 5", test::makeZ80V3(s, 4, 5), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(load(c.bytes), 0);
    EXPECT_EQ(dispatches(c.bytes), c.loads);
    if (c.loads) {
      EXPECT_TRUE(ramAt(0, s.ram));
    }
  }
}

TEST_F(Z80Test, missingPageLeavesItsAreaFlagClear) {
  MachineState s = test::sampleState(23);
  ASSERT_EQ(load(test::makeZ80V3(s, 0, 0, {8, 4})), 0);
  Z80Info z = readZ80Info(image());
  EXPECT_EQ(z.areaFilled[0], 1);
  EXPECT_EQ(z.areaFilled[1], 1);
  EXPECT_EQ(z.areaFilled[2], 0);
}

TEST_F(Z80Test, pagesArePlacedByNumberInAnyOrderAndTheLastCopyWins) {
  MachineState s = test::sampleState(29);
  Bytes early(16384, 0x99);
  Bytes bytes = test::makeZ80Header(s, 3, 0, 0);
  test::appendZ80Page(bytes, 8, early, true);
  test::appendZ80Page(bytes, 9, Bytes(16384, 0x55), true);   // no rule takes it
  test::appendZ80Page(bytes, 5, pageOf(s, 5), true);
  test::appendZ80Page(bytes, 0, Bytes(16384, 0x66), false);  // the ROM page, dropped
  test::appendZ80Page(bytes, 4, pageOf(s, 4), false);
  test::appendZ80Page(bytes, 8, pageOf(s, 8), true);
  ASSERT_TRUE(dispatches(bytes));
  EXPECT_TRUE(ramAt(0, s.ram));
}

TEST_F(Z80Test, unpackedPageIsTakenAsItIsAndPlaced) {
  MachineState s = test::sampleState(31);
  // Bytes that would unpack to something else if the page were unpacked.
  for (std::size_t i = 0; i < 4096; i += 4) {
    s.ram[i] = 0xED;
    s.ram[i + 1] = 0xED;
    s.ram[i + 2] = 0x05;
    s.ram[i + 3] = 0x00;
  }
  Bytes bytes = test::makeZ80Header(s, 3, 0, 0);
  test::appendZ80Page(bytes, 8, pageOf(s, 8), false);
  test::appendZ80Page(bytes, 4, pageOf(s, 4), true);
  test::appendZ80Page(bytes, 5, pageOf(s, 5), false);
  ASSERT_TRUE(dispatches(bytes));
  EXPECT_TRUE(ramAt(0, s.ram));
}

TEST_F(Z80Test, page128PlacementFollowsTheBankRegister) {
  MachineState s = test::sampleState(37);
  for (std::uint8_t bank = 0; bank < 8; ++bank) {
    SCOPED_TRACE(int(bank));
    ASSERT_EQ(load(test::makeZ80V3(s, 4, bank)), 0);
    bool placed = bank != 2 && bank != 5;  // those banks stay at their fixed places
    Z80Info z = readZ80Info(image());
    EXPECT_EQ(z.areaFilled[2], placed ? 1 : 0);
    if (placed) {
      EXPECT_TRUE(ramAt(0, s.ram));
    }
  }
}

}  // namespace
}  // namespace zx
