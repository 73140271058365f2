// SPDX-License-Identifier: GPL-3.0-or-later
#include "picview/find_screen.h"

#include <vector>

#include "tape/reader.h"
#include "tape/tap.h"

namespace zx::picview {

namespace {

constexpr std::uint16_t kScreenAddress = 16384;

}  // namespace

std::optional<ScreenBytes> chooseScreen(std::span<const ScreenCandidate> candidates) {
  for (const ScreenCandidate& c : candidates)
    if (c.headed && c.isCode && c.start == kScreenAddress && c.length >= kScreenBytes && c.data.size() >= kScreenBytes)
      return ScreenBytes(c.data.data(), kScreenBytes);
  for (const ScreenCandidate& c : candidates)
    if (!c.headed && c.data.size() == kScreenBytes) return ScreenBytes(c.data.data(), kScreenBytes);
  return std::nullopt;
}

std::optional<ScreenBytes> findTapeScreen(std::span<const std::uint8_t> tape) {
  std::vector<ScreenCandidate> candidates;
  tape::TapeReader reader = tape::openTape(tape);
  std::optional<tape::TapeHeader> header;  // the header whose data block comes next
  for (tape::TapeStep step = tape::nextBlock(reader); step.status == tape::StepStatus::block;
       step = tape::nextBlock(reader)) {
    tape::TapBlock block;
    if (tape::checkBlock(step.block, block) != tape::BlockCheck::sound) {
      header.reset();
      continue;
    }
    if (block.isHeader()) {
      header = tape::decodeHeader(block.body.first<tape::kHeaderBodySize>());
      continue;
    }
    if (block.flag != tape::kDataFlag) {
      header.reset();
      continue;
    }
    ScreenCandidate candidate{.data = block.body};
    if (header) {
      candidate.headed = true;
      candidate.isCode = header->type == tape::kBytesType;
      candidate.length = header->dataLength;
      candidate.start = header->start;
    }
    candidates.push_back(candidate);
    header.reset();
  }
  return chooseScreen(candidates);
}

std::optional<ScreenBytes> findDiskScreen(const disk::Disk& disk) {
  std::vector<ScreenCandidate> candidates;
  for (const disk::DiskEntry& entry : disk.entries)
    candidates.push_back({.headed = true,
                          .isCode = entry.kind == disk::EntryKind::bytes,
                          .length = entry.length,
                          .start = entry.param1,
                          .data = entry.data()});
  return chooseScreen(candidates);
}

}  // namespace zx::picview
