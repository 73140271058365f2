// SPDX-License-Identifier: GPL-3.0-or-later
// Tape images: the data blocks of a .TAP or .TZX file, one at a time, each as
// the bytes a .TAP block holds behind its length word (flag, body, checksum).
// What the blocks mean is left to the caller.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "common/status.h"

namespace zx::tape {

enum class StepStatus : std::uint8_t {
  block,        // a data block is in TapeStep::block
  end,          // the tape ended after its last block
  cutShort,     // the file ends inside a block or its length fields
  unknownKind,  // a block kind whose length the format does not tell
};

struct TapeStep {
  StepStatus status = StepStatus::end;
  std::span<const std::uint8_t> block;  // status block: flag to checksum
  // The length a data block gives for itself, also when the file ends before
  // it; 0 when the file ends before the length is known.
  std::size_t declaredLength = 0;
  std::size_t at = 0;       // where the block (or, cut short, the header) begins in the file
  std::size_t missing = 0;  // cutShort: the bytes the file lacks to hold it
  // cutShort, unknownKind: why the reader stopped, in words ("unknown TZX
  // block id 0x5F at offset 10").
  Status stop;
};

// One format's step: the next data block at or after position, position moved
// past it. Blocks that carry no data are stepped over.
using StepFunction = TapeStep (*)(std::span<const std::uint8_t> tape, std::size_t& position);

struct TapeReader {
  std::span<const std::uint8_t> tape;
  std::size_t position = 0;
  StepFunction step = nullptr;
  bool tzx = false;
};

// A reader of the format the tape's first bytes name (a .TAP when none does).
TapeReader openTape(std::span<const std::uint8_t> tape);

inline TapeStep nextBlock(TapeReader& reader) { return reader.step(reader.tape, reader.position); }

// A stop for a file that ends missing bytes short of what (a format's step
// builds it where it finds the end): "the file ends 3 bytes short of the TZX header".
Status endsShort(std::size_t missing, const std::string& what);

// A byte as 0x5F, for the stops that name a block id.
std::string hexByte(std::uint8_t value);

}  // namespace zx::tape
