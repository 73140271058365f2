// SPDX-License-Identifier: GPL-3.0-or-later
// The machines' memory maps: which RAM bank the CPU sees at 16384, 32768 and
// 49152, from the paging ports a snapshot stores.
#include <algorithm>
#include <array>
#include <cstring>

#include "snapshot/reader_support.h"

namespace zx {

namespace {

constexpr std::uint16_t kBanks16K = 1u << 5;
constexpr std::uint16_t kBanks48K = 1u << 5 | 1u << 2 | 1u << 0;
constexpr std::uint16_t kBanks128K = 0x00FF;
constexpr std::uint16_t kBanks256K = 0xFFFF;

constexpr std::size_t kViewSlots = 3;
constexpr int kNoBank = -1;  // the 16K machine: nothing there, the bus reads 255
using View = std::array<int, kViewSlots>;
constexpr View kView48K = {5, 2, 0};
constexpr std::uint8_t kUnattachedByte = 255;

// 7FFD bits 0 to 2: the bank at 49152.
constexpr std::uint8_t kPagedBankMask = 0x07;
// 1FFD on the +2A and +3: bit 0 turns the special paging on, bits 1 and 2
// then choose one of four fixed sets of banks for the four 16K slots.
constexpr std::uint8_t kSpecialPaging = 0x01;
constexpr unsigned kSpecialSetShift = 1;
constexpr std::uint8_t kSpecialSetMask = 0x03;
constexpr std::uint8_t kSpecialSets[4][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {4, 5, 6, 3}, {4, 7, 6, 3}};
// 1FFD on the Scorpion ZS-256: bit 4 puts banks 8 to 15 at 49152, the 7FFD
// bank counted from 8 (the ZS-256's port description: "D4 - extended RAM. set
// to 1 - connects RAM page with number 8-15 in C000-FFFF"; retrocomputing.
// stackexchange.com/questions/14544 quotes it, zx-pk.ru/printthread.php?t=11490 agrees).
constexpr std::uint8_t kScorpionHighBanks = 0x10;
constexpr std::uint8_t kScorpionHighBase = 8;
// Port F4 on the Timex machines: bit n set puts the DOCK or EXROM in 8K chunk
// n instead of the RAM; chunks 2 to 7 are 16384 to 65535.
constexpr std::uint8_t kTimexRamChunks = 0xFC;

View viewBanks(const Snapshot& s) {
  const int paged = s.last7ffd & kPagedBankMask;
  switch (s.machine) {
    case Machine::Spectrum16K: return {5, kNoBank, kNoBank};
    case Machine::Spectrum48K:
    case Machine::TimexTc2048:
    case Machine::TimexTc2068: return kView48K;
    case Machine::SpectrumPlus2A:
    case Machine::SpectrumPlus3:
      if (s.last1ffd & kSpecialPaging) {
        // The view is the three upper slots of the set.
        const std::uint8_t* set = kSpecialSets[(s.last1ffd >> kSpecialSetShift) & kSpecialSetMask];
        return {set[1], set[2], set[3]};
      }
      return {5, 2, paged};
    case Machine::Scorpion256:
      return {5, 2, paged + ((s.last1ffd & kScorpionHighBanks) ? kScorpionHighBase : 0)};
    case Machine::Spectrum128K:
    case Machine::SpectrumPlus2:
    case Machine::Pentagon128: return {5, 2, paged};
  }
  return kView48K;
}

bool held(const Snapshot& s, unsigned bank) { return bank < kMaxBanks && ((s.heldBanks >> bank) & 1) != 0; }

}  // namespace

bool pagesBy7ffd(Machine machine) {
  switch (machine) {
    case Machine::Spectrum128K:
    case Machine::SpectrumPlus2:
    case Machine::SpectrumPlus2A:
    case Machine::SpectrumPlus3:
    case Machine::Pentagon128:
    case Machine::Scorpion256: return true;
    case Machine::Spectrum48K:
    case Machine::Spectrum16K:
    case Machine::TimexTc2048:
    case Machine::TimexTc2068: return false;
  }
  return false;
}

bool pagesBy1ffd(Machine machine) {
  return machine == Machine::SpectrumPlus2A || machine == Machine::SpectrumPlus3 ||
         machine == Machine::Scorpion256;
}

bool isTimex(Machine machine) { return machine == Machine::TimexTc2048 || machine == Machine::TimexTc2068; }

std::uint16_t machineBanks(Machine machine) {
  if (machine == Machine::Spectrum16K) return kBanks16K;
  if (machine == Machine::Scorpion256) return kBanks256K;
  return pagesBy7ffd(machine) ? kBanks128K : kBanks48K;
}

std::array<int, 3> viewBankNumbers(const Snapshot& snapshot) { return viewBanks(snapshot); }

std::span<const std::uint8_t> bankBytes(const Snapshot& snapshot, unsigned bank) {
  if (!held(snapshot, bank)) return {};
  return std::span<const std::uint8_t>(snapshot.banks).subspan(bank * kBankSize, kBankSize);
}

std::uint8_t* bankRoom(Snapshot& out, unsigned bank) {
  out.heldBanks = static_cast<std::uint16_t>(out.heldBanks | 1u << bank);
  return out.banks.data() + bank * kBankSize;
}

Status buildView(Snapshot& out) {
  // DOCK or EXROM over the RAM: the view would need memory no file here
  // holds. The TC2048 has no cartridge port, so its F4 pages nothing.
  if (out.machine == Machine::TimexTc2068 && out.timexPaging && (*out.timexPaging & kTimexRamChunks) != 0)
    return failed("a page is missing");
  const View slots = viewBanks(out);
  for (std::size_t slot = 0; slot < kViewSlots; ++slot) {
    std::uint8_t* place = out.ram.data() + slot * kBankSize;
    if (slots[slot] == kNoBank) {
      std::memset(place, kUnattachedByte, kBankSize);
      continue;
    }
    const unsigned bank = static_cast<unsigned>(slots[slot]);
    if (!held(out, bank)) return failed("a page is missing");
    std::memcpy(place, out.banks.data() + bank * kBankSize, kBankSize);
  }
  return succeeded();
}

void banksFromView(Snapshot& out) {
  for (std::size_t slot = 0; slot < kViewSlots; ++slot)
    std::memcpy(bankRoom(out, static_cast<unsigned>(kView48K[slot])), out.ram.data() + slot * kBankSize, kBankSize);
}

std::string_view machineName(Machine machine) {
  switch (machine) {
    case Machine::Spectrum48K: return "48K";
    case Machine::Spectrum128K: return "128K";
    case Machine::Spectrum16K: return "16K";
    case Machine::SpectrumPlus2: return "+2";
    case Machine::SpectrumPlus2A: return "+2A";
    case Machine::SpectrumPlus3: return "+3";
    case Machine::Pentagon128: return "Pentagon";
    case Machine::Scorpion256: return "Scorpion";
    case Machine::TimexTc2048: return "TC2048";
    case Machine::TimexTc2068: return "TC2068";
  }
  return "?";
}

}  // namespace zx
