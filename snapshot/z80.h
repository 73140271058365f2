// The .Z80 reader, versions 1 to 3, and its run-length unpacker.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "snapshot/snapshot.h"

namespace zx {

constexpr std::size_t kZ80InfoOffset = kSnapshotFileArea;

// The decoded header, stored in the image at kZ80InfoOffset.
struct Z80Info {
  std::uint8_t areaFilled[3];  // RAM from 16384, 32768, 49152
  std::uint8_t interruptMode;
  std::uint8_t iff1;
  std::uint8_t iff2;
  std::uint8_t i;
  std::uint8_t r;
  std::uint16_t af;  // A in the low byte, F in the high byte
  std::uint16_t bc, de, hl;
  std::uint16_t afAlt;  // A' low, F' high
  std::uint16_t bcAlt, deAlt, hlAlt, ix, iy;
  std::uint16_t pc, sp;
  std::uint8_t version;
  std::uint8_t packed;
  std::uint8_t machineKind;
  std::uint8_t last7ffd;
};

Z80Info readZ80Info(const SnapshotImage& image);

// Status: 0 loaded; 1 open/read/close failed or the file is shorter than a
// header or page says; 2 no memory for a work area; 3 bad extra header length;
// 4 version 1 packed memory is not 49152 bytes plus a 4-byte marker; 5 version
// 1 plain memory is not 49152 bytes; 6 a page does not unpack to 16384 bytes
// using exactly its stored length.
std::uint8_t loadZ80(std::string_view name, SnapshotImage& image);

// Unpacks ED ED n b runs into out (room for wanted bytes). Returns the input
// bytes used when exactly wanted bytes came out.
std::optional<std::size_t> unpackZ80Block(const std::uint8_t* in, std::size_t inLength,
                                          std::uint8_t* out, std::size_t wanted);

}  // namespace zx
