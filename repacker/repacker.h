// REPACKER: converts a snapshot into the .SEM format.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/command_line.h"
#include "common/error_box.h"
#include "snapshot/snapshot.h"

namespace zx {

constexpr std::size_t kSemFileSize = 49192;
constexpr std::size_t kSemBufferSize = 49198;

// The seventeen values of the .SEM register block, in file order.
struct SemRegisters {
  std::uint16_t af, bc, de, hl, afAlt, bcAlt, deAlt, hlAlt, pc, sp, ix, iy;
  std::uint8_t i, r, iff1, iff2, interruptMode;
};

// The registers of a loaded source, as the .SEM gets them.
SemRegisters semRegistersOf(FormatCode code, const SnapshotImage& image);
void buildSemImage(std::uint8_t* target, const SemRegisters& registers, const std::uint8_t* ram);

extern const ErrorBox kRepackerBox;
extern const ToolInfo kRepackerTool;

// The whole program; args are the command-line words after the program name.
// Returns the exit status.
int runRepacker(const std::vector<std::string>& args);

}  // namespace zx
