// Stand-in for the typed snapshot until it lands; removed then.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "snapshot/snapshot.h"

namespace zx {

enum class Machine : std::uint8_t { Spectrum48K, Spectrum128K };

enum class SnapshotFormat : std::uint8_t { Scr, SpectrumSp, VgaspecSp, Z80, Sna, Sem, Prg, Szx };

struct Z80Registers {
  std::uint16_t af = 0, bc = 0, de = 0, hl = 0;
  std::uint16_t afAlt = 0, bcAlt = 0, deAlt = 0, hlAlt = 0;
  std::uint16_t ix = 0, iy = 0, sp = 0, pc = 0;
  std::uint8_t i = 0, r = 0;
  bool iff1 = false, iff2 = false;
  std::uint8_t interruptMode = 0;
};

using Ram48 = std::array<std::uint8_t, kRamSize>;

struct Snapshot {
  SnapshotFormat format = SnapshotFormat::Scr;
  Machine machine = Machine::Spectrum48K;
  Z80Registers registers;
  Ram48 ram{};
  bool hasRam = false;
  std::optional<std::uint8_t> storedBorder;
  std::uint8_t last7ffd = 0;
  std::uint8_t z80Version = 0;
};

enum class SnapshotError : std::uint8_t {
  None, ReadFailed, WrongSize, BadSignature, BadHeader, BadExtraHeader, UnsupportedMachine,
  MissingPage, PageWrongLength, BadPackedData, StackOutsideRam, MissingRegisters,
  TruncatedBlock, BlockTooShort,
};

inline std::string_view snapshotErrorText(SnapshotError error) {
  switch (error) {
    case SnapshotError::None: return "no error";
    case SnapshotError::ReadFailed: return "the file cannot be read";
    case SnapshotError::WrongSize: return "wrong size";
    case SnapshotError::BadSignature: return "bad signature";
    case SnapshotError::BadHeader: return "bad header";
    case SnapshotError::BadExtraHeader: return "bad extra header";
    case SnapshotError::UnsupportedMachine: return "a machine that is not 48K or 128K";
    case SnapshotError::MissingPage: return "a page the RAM needs is missing";
    case SnapshotError::PageWrongLength: return "a page of the wrong length";
    case SnapshotError::BadPackedData: return "packed data that does not unpack";
    case SnapshotError::StackOutsideRam: return "the stack lies outside the RAM";
    case SnapshotError::MissingRegisters: return "the registers are missing";
    case SnapshotError::TruncatedBlock: return "a block runs past the end of the file";
    case SnapshotError::BlockTooShort: return "a block too short for its fields";
  }
  return "unknown error";
}

SnapshotError readSzx(std::span<const std::uint8_t> bytes, Snapshot& out);

}  // namespace zx
