// SPDX-License-Identifier: GPL-3.0-or-later
// The .Z80 reader and its run-length unpacker.
#include <optional>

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

// --- readZ80 -------------------------------------------------------------------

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

// A 48K version 3 file: the given blocks (page 8 or a bad one), then pages 4 and 5.
Bytes v3With(const MachineState& s, const std::vector<Bytes>& blocks) {
  Bytes out = test::makeZ80Header(s, 3, 0, 0);
  for (const Bytes& b : blocks) out = concat(out, b);
  for (std::uint8_t number : {4, 5}) test::appendZ80Page(out, number, pageOf(s, number), true);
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
  Status read(const Bytes& bytes) { return readZ80(bytes, snapshot()); }
};

TEST_F(Z80Test, errorTellsEachWayAFileCanBeBad) {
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
    std::string_view error;
  } cases[] = {
      {"v1 packed", v1, ""},
      {"v1 plain", v1Plain, ""},
      {"v1 packed, any end marker", concat(v1PackedBody(s), {0xFF, 0xFF, 0xFF, 0xFF}), ""},
      {"v1 packed, 3 bytes behind", concat(v1PackedBody(s), {0, 0xED, 0xED}), "the packed memory unpacks to the wrong length"},
      {"v1 packed, 5 bytes behind", concat(v1PackedBody(s), {0, 0xED, 0xED, 0, 0}), "the packed memory unpacks to the wrong length"},
      {"v1 packed, nothing behind", v1PackedBody(s), "the packed memory unpacks to the wrong length"},
      {"v1 packed, memory short", resized(v1, 20000), "the packed memory unpacks to the wrong length"},
      {"v1 plain, 49153 bytes", resized(v1Plain, 30 + 49153), "wrong size"},
      {"v1 plain, 49151 bytes", resized(v1Plain, 30 + 49151), "wrong size"},
      {"29 bytes", resized(v1, 29), "the header is cut short"},
      {"empty", {}, "the header is cut short"},
      {"v2 without extra length", resized(v3, 31), "the header is cut short"},
      {"extra length 21", v2Short, ""},
      {"extra length 23", v2, ""},
      {"extra length 56", with(v3, kExtraLength, 56), "bad extra header length"},
      {"extra length 53", with(v3, kExtraLength, 53), "bad extra header length"},
      {"extra length 0", with(v3, kExtraLength, 0), "bad extra header length"},
      {"extra header cut", resized(v3, 60), "the header is cut short"},
      {"page shorter than its length", resized(v3, v3.size() - 1), "a block runs past the end of the file"},
      {"page header cut to 2 bytes", concat(v3, {0x10, 0x00}), ""},
      {"page run one run past", v3With(s, {pageBlock(5, 8, {0xED, 0xED, 0x05, 0x00, 0x00})}), "a page unpacks to the wrong length"},
      {"page longer than its stream",
       v3With(s, {pageBlock(static_cast<std::uint16_t>(page8.size() + 1), 8, concat(page8, {0}))}),
       "a page unpacks to the wrong length"},
      {"page overshoots 16384",
       v3With(s, {pageBlock(static_cast<std::uint16_t>(overshoot.size()), 8, overshoot)}), "a page unpacks to the wrong length"},
      {"page of length 0", v3With(s, {pageBlock(0, 8, {})}), "a page unpacks to the wrong length"},
      {"page of 16640 bytes, the area's size", v3With(s, {pageBlock(16640, 8, fullArea)}), ""},
      {"page of 16641 bytes, refused unread", v3With(s, {pageBlock(16641, 8, concat(fullArea, {0}))}),
       "a block runs past the end of the file"},
      {"page of 0xFFFE bytes", v3With(s, {pageBlock(0xFFFE, 8, Bytes(0xFFFE, 0))}), "a block runs past the end of the file"},
      {"unpacked page", v3With(s, {pageBlock(0xFFFF, 8, pageOf(s, 8))}), ""},
      {"unpacked page cut", concat(header3, pageBlock(0xFFFF, 8, Bytes(16383, 0))), "a block runs past the end of the file"},
      {"header only", header3, "a page is missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(read(c.bytes), c.error);
  }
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
  s.border = 6;      // flags bits 1 to 3
  struct Case {
    const char* label;
    Bytes bytes;
    std::uint8_t version;
    Machine machine;
  } cases[] = {
      {"v1 packed", test::makeZ80V1(s, true), 1, Machine::Spectrum48K},
      {"v1 plain", test::makeZ80V1(s, false), 1, Machine::Spectrum48K},
      {"v2 48K", test::makeZ80V2(s, 0, 0), 2, Machine::Spectrum48K},
      {"v2 128K", test::makeZ80V2(s, 3, 0), 2, Machine::Spectrum128K},
      {"v3 48K", test::makeZ80V3(s, 0, 0), 3, Machine::Spectrum48K},
      {"v3 48K unpacked pages", test::makeZ80V3(s, 0, 0, {}, false), 3, Machine::Spectrum48K},
      {"v3 48K with Interface 1", test::makeZ80V3(s, 1, 0), 3, Machine::Spectrum48K},
      {"v3 128K", test::makeZ80V3(s, 4, 0), 3, Machine::Spectrum128K},
      {"v3 128K with Interface 1", test::makeZ80V3(s, 5, 0), 3, Machine::Spectrum128K},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_EQ(read(c.bytes), "");
    const Snapshot& got = snapshot();
    const Z80Registers& r = got.registers;
    EXPECT_EQ(got.ram, s.ram);
    EXPECT_EQ(got.format, SnapshotFormat::Z80);
    EXPECT_EQ(got.z80Version, c.version);
    EXPECT_EQ(got.machine, c.machine);
    EXPECT_TRUE(got.hasRam);
    EXPECT_EQ(got.storedBorder, 6);
    EXPECT_EQ(r.af, 0x12F3);  // F low, A high
    EXPECT_EQ(r.afAlt, 0x45A6);
    EXPECT_EQ(r.bc, s.bc);
    EXPECT_EQ(r.de, s.de);
    EXPECT_EQ(r.hl, s.hl);
    EXPECT_EQ(r.bcAlt, s.bcAlt);
    EXPECT_EQ(r.deAlt, s.deAlt);
    EXPECT_EQ(r.hlAlt, s.hlAlt);
    EXPECT_EQ(r.ix, s.ix);
    EXPECT_EQ(r.iy, s.iy);
    EXPECT_EQ(r.pc, s.pc);
    EXPECT_EQ(r.sp, s.sp);
    EXPECT_EQ(r.i, 0x3F);
    EXPECT_EQ(r.r, 0xC5);
    EXPECT_EQ(r.interruptMode, 2);
    EXPECT_TRUE(r.iff1);
    EXPECT_FALSE(r.iff2);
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
  ASSERT_EQ(read(bytes), "");
  const Z80Registers& r = snapshot().registers;
  EXPECT_TRUE(r.iff1);
  EXPECT_FALSE(r.iff2);
  EXPECT_EQ(r.interruptMode, 3);
  EXPECT_EQ(r.r, 0x7F);
  EXPECT_EQ(snapshot().storedBorder, 0);
}

TEST_F(Z80Test, v1FlagsByte255CountsAsOneSoTheMemoryIsPlain) {
  MachineState s = test::sampleState(3);
  s.r = 0x05;
  ASSERT_EQ(read(with(test::makeZ80V1(s, false), kFlags, 255)), "");
  EXPECT_EQ(snapshot().registers.r, 0x85);
  EXPECT_EQ(snapshot().storedBorder, 0);  // not 7 from the bits of 255
  EXPECT_EQ(snapshot().ram, s.ram);
  // The same byte on a packed file: read as plain, the size is wrong.
  EXPECT_EQ(read(with(test::makeZ80V1(s, true), kFlags, 255)), "wrong size");
}

TEST_F(Z80Test, hardwareModeGivesTheMachineByVersion) {
  MachineState s = test::sampleState(3);
  using M = Machine;
  struct Case {
    int version;
    std::uint8_t mode;
    bool modified;                   // byte 37 bit 7
    std::optional<Machine> machine;  // none: refused
  } cases[] = {
      {2, 0, false, M::Spectrum48K},    {2, 1, false, M::Spectrum48K},   {2, 2, false, {}},
      {2, 3, false, M::Spectrum128K},   {2, 4, false, M::Spectrum128K},  {2, 5, false, {}},
      {2, 6, false, {}},                {2, 7, false, M::SpectrumPlus3}, {2, 9, false, M::Pentagon128},
      {2, 255, false, {}},              {3, 0, false, M::Spectrum48K},   {3, 1, false, M::Spectrum48K},
      {3, 2, false, {}},                {3, 3, false, {}},               {3, 4, false, M::Spectrum128K},
      {3, 5, false, M::Spectrum128K},   {3, 6, false, {}},               {3, 7, false, M::SpectrumPlus3},
      {3, 8, false, M::SpectrumPlus3},  {3, 9, false, M::Pentagon128},   {3, 10, false, M::Scorpion256},
      {3, 11, false, {}},               {3, 12, false, M::SpectrumPlus2}, {3, 13, false, M::SpectrumPlus2A},
      {3, 14, false, M::TimexTc2048},   {3, 15, false, M::TimexTc2068},  {3, 16, false, {}},
      {3, 128, false, {}},              {3, 255, false, {}},
      // The modified hardware: a 48K is a 16K, a 128K a +2, a +3 a +2A, the rest stay.
      {2, 0, true, M::Spectrum16K},     {2, 3, true, M::SpectrumPlus2},  {3, 1, true, M::Spectrum16K},
      {3, 4, true, M::SpectrumPlus2},   {3, 5, true, M::SpectrumPlus2},  {3, 7, true, M::SpectrumPlus2A},
      {3, 8, true, M::SpectrumPlus2A},  {3, 9, true, M::Pentagon128},    {3, 14, true, M::TimexTc2048},
      {3, 2, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "version " << c.version << " mode " << int(c.mode)
                                    << (c.modified ? " modified" : ""));
    // Header only: a machine that is taken then misses its pages.
    Bytes header = test::makeZ80Header(s, c.version, c.mode, 0x17);
    if (c.modified) header[37] |= 0x80;
    Status error = read(header);
    if (!c.machine) {
      EXPECT_EQ(error, "a machine the snapshot tools do not know");
      continue;
    }
    EXPECT_EQ(error, "a page is missing");
    EXPECT_EQ(snapshot().machine, *c.machine);
    EXPECT_EQ(snapshot().last7ffd, pagesBy7ffd(*c.machine) ? 0x17 : 0);
  }
}

TEST_F(Z80Test, onlyMachinesWhosePagesArePlacedLoad) {
  MachineState s = test::sampleState(23);
  struct Case {
    const char* label;
    Bytes bytes;
    std::string_view error;
  } cases[] = {
      {"v2 mode 3 is a 128K machine", test::makeZ80V2(s, 3, 0), ""},
      {"v3 mode 3 is 48K with M.G.T.", test::makeZ80V3(s, 3, 0, {4, 5, 8}), "a machine the snapshot tools do not know"},
      {"SamRam", test::makeZ80V3(s, 2, 0, {4, 5, 8}), "a machine the snapshot tools do not know"},
      {"48K without page 5", test::makeZ80V3(s, 0, 0, {4, 8}), "a page is missing"},
      {"48K without page 8", test::makeZ80V3(s, 0, 0, {4, 5}), "a page is missing"},
      {"128K, 7FFD = 0", test::makeZ80V3(s, 4, 0), ""},
      {"128K, 7FFD = 7", test::makeZ80V3(s, 4, 7), ""},
      {"128K, 7FFD = 0x10, ROM bit", test::makeZ80V3(s, 4, 0x10), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(read(c.bytes), c.error);
    if (c.error == "") {
      EXPECT_EQ(snapshot().ram, s.ram);
    }
  }
}

// The extra header of 55 bytes: the 54 and the last byte sent to port 1FFD.
Bytes v3With1ffdByte(const MachineState& s, std::uint8_t mode, std::uint8_t last7ffd) {
  Bytes out = test::makeZ80Header(s, 3, mode, last7ffd, 55);
  bool machine128 = test::z80Is128(3, mode) || mode == 7;
  std::vector<std::uint8_t> pages = machine128 ? std::vector<std::uint8_t>{3, 4, 5, 6, 7, 8, 9, 10}
                                               : std::vector<std::uint8_t>{4, 5, 8};
  for (std::uint8_t n : pages) test::appendZ80Page(out, n, test::z80PageData(s, machine128, last7ffd, n), true);
  return out;
}

TEST_F(Z80Test, v3WithThe1ffdByteLoadsFor48KAnd128KMachines) {
  MachineState s = test::sampleState(43);
  struct Case {
    const char* label;
    std::uint8_t mode, last7ffd;
    std::string_view error;
    Machine machine;
  } cases[] = {
      {"48K", 0, 0, "", Machine::Spectrum48K},
      {"128K, bank 3 paged", 4, 3, "", Machine::Spectrum128K},
      {"+3, bank 6 paged", 7, 6, "", Machine::SpectrumPlus3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_EQ(read(v3With1ffdByte(s, c.mode, c.last7ffd)), c.error);
    if (c.error != "") continue;
    EXPECT_EQ(snapshot().z80Version, 3);
    EXPECT_EQ(snapshot().machine, c.machine);
    EXPECT_EQ(snapshot().registers.pc, s.pc);
    EXPECT_EQ(snapshot().ram, s.ram);
  }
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
  ASSERT_EQ(read(bytes), "");
  EXPECT_EQ(snapshot().ram, s.ram);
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
  ASSERT_EQ(read(bytes), "");
  EXPECT_EQ(snapshot().ram, s.ram);
}

TEST_F(Z80Test, page128PlacementFollowsTheBankRegister) {
  MachineState s = test::sampleState(37);
  for (std::uint8_t bank = 0; bank < 8; ++bank) {
    SCOPED_TRACE(int(bank));
    ASSERT_EQ(read(test::makeZ80V3(s, 4, bank)), "");
    // Bank 2 or 5 paged at 49152 stands in the view twice.
    Bytes top = test::z80PageData(s, true, bank, static_cast<std::uint8_t>(bank + 3));
    EXPECT_TRUE(std::equal(s.ram.begin(), s.ram.begin() + 32768, snapshot().ram.begin()));
    EXPECT_TRUE(std::equal(top.begin(), top.end(), snapshot().ram.begin() + 32768));
    EXPECT_EQ(snapshot().last7ffd, bank);
  }
}

}  // namespace
}  // namespace zx
