// SPDX-License-Identifier: GPL-3.0-or-later
// Builders for the bytes of every snapshot format, from a plain machine state.
// Tests, the example generator and the benchmarks make their fixtures here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace zx::test {

constexpr std::size_t kRam48Size = 49152;
constexpr std::size_t kScreenDumpSize = 6912;
constexpr std::size_t kZ80PageSize = 16384;
using Ram48 = std::array<std::uint8_t, kRam48Size>;

// A 48K machine. ram[0] is address 16384. Register pairs are the Z80's own
// values: af >> 8 is A, af & 0xFF is F (so a file that stores the pair low
// byte first holds F, then A).
struct MachineState {
  Ram48 ram{};
  std::uint16_t af = 0, bc = 0, de = 0, hl = 0;
  std::uint16_t afAlt = 0, bcAlt = 0, deAlt = 0, hlAlt = 0;
  std::uint16_t ix = 0, iy = 0, sp = 0, pc = 0;
  std::uint8_t i = 0, r = 0, iff1 = 0, iff2 = 0, im = 1, border = 0;
};

// Registers all different, a stack at 0xFF00, some RAM filled: a screen with
// runs, code-like pseudo-random bytes and zero areas. Same seed, same state.
MachineState sampleState(std::uint32_t seed = 1);

// .SNA ("JPP", 49179 bytes). Pushes PC as a real .SNA does: the header's SP
// is state.sp - 2 and PC lies there in RAM (pushed only when that lies in RAM).
std::vector<std::uint8_t> makeSna(const MachineState& state);
// The RAM a loaded .SNA holds: state.ram with PC pushed at state.sp - 2.
Ram48 snaRam(const MachineState& state);

// A 128K .SNA: the 48K file's header with SP as it is (nothing pushed) and the
// state's RAM as banks 5, 2 and the paged bank (last7ffd & 7), then PC, the
// 7FFD value, the TR-DOS flag and the other banks in ascending order, each
// filled with 0x60 + its number: 131103 bytes, or 147487 when the paged bank
// is 2 or 5 (it then stands twice in the first 48K, and six banks follow).
std::vector<std::uint8_t> makeSna128(const MachineState& state, std::uint8_t last7ffd,
                                     std::uint8_t trdos = 0);

// .SP "SPECTRUM" (49190 bytes, "SP" signature) and "VGASPEC" (49184 bytes).
// Status word: bit 0 IFF1, bit 1 set for im 2, bit 2 IFF2.
std::vector<std::uint8_t> makeSpectrumSp(const MachineState& state);
std::vector<std::uint8_t> makeVgaspecSp(const MachineState& state);

// .PRG ("SPECEM", 49408 bytes). Pushes a spare byte (0), R, AF and PC: the
// header's SP is state.sp - 6, with the stack bytes in RAM as prgRam shows.
// Header byte 238 bit 0 is iff1.
std::vector<std::uint8_t> makePrg(const MachineState& state);
Ram48 prgRam(const MachineState& state);

// .SEM ("SPECEMU", 49192 bytes): signature, RAM, 17 register words.
std::vector<std::uint8_t> makeSem(const MachineState& state);

// .SCR: the first 6912 bytes of the RAM.
std::vector<std::uint8_t> makeScr(const MachineState& state);
// A screen saved on a +3 disk (7040 bytes): the 128-byte +3DOS header
// ("PLUS3DOS", 26, issue 1, version 0, the file's length, the CODE header of
// 6912 bytes at 16384, its checksum), then the 6912 bytes.
std::vector<std::uint8_t> makePlus3Scr(const MachineState& state);

// The .Z80 run-length packing: runs of 5 or more equal bytes, and runs of 2 or
// more 0xED bytes, become ED ED n b (n at most 255). After a lone 0xED the next
// byte is written plain, so that it can never form a false ED ED.
std::vector<std::uint8_t> packZ80Block(std::span<const std::uint8_t> data);

// .Z80 version 1: the 30-byte header and the 48K, packed (followed by the end
// marker 00 ED ED 00) or plain. state.pc must not be 0 (that marks version 2/3).
// Flags byte: bit 0 R bit 7, bits 1-3 border, bit 5 packed.
std::vector<std::uint8_t> makeZ80V1(const MachineState& state, bool packed);

// The main and extra header of a version 2 or 3 file. extraLength 0 takes 23
// (version 2) or 54 (version 3); any other value is written as given.
std::vector<std::uint8_t> makeZ80Header(const MachineState& state, int version,
                                        std::uint8_t hardwareMode, std::uint8_t last7ffd,
                                        std::uint16_t extraLength = 0);
// Whether a version 2 or 3 hardware mode is a 128K machine.
bool z80Is128(int version, std::uint8_t hardwareMode);
// Contents of page number on the machine: 48K pages 8, 4, 5 and 128K pages 8,
// 5 and 3 + (last7ffd & 7) hold the state's RAM; every other page is filled
// with the byte 0x40 + number.
std::vector<std::uint8_t> z80PageData(const MachineState& state, bool machine128,
                                      std::uint8_t last7ffd, std::uint8_t number);
// Appends a page block: length, number, data. Packed pages store the packed
// length; unpacked ones the length 0xFFFF and the data as it is.
void appendZ80Page(std::vector<std::uint8_t>& file, std::uint8_t number,
                   std::span<const std::uint8_t> data, bool packed);
// Whole version 2 / 3 files. pages empty: 4, 5, 8 for a 48K mode, 3 to 10 for
// a 128K one. packed false stores every page with the length 0xFFFF.
std::vector<std::uint8_t> makeZ80V2(const MachineState& state, std::uint8_t hardwareMode,
                                    std::uint8_t last7ffd,
                                    const std::vector<std::uint8_t>& pages = {},
                                    bool packed = true);
std::vector<std::uint8_t> makeZ80V3(const MachineState& state, std::uint8_t hardwareMode,
                                    std::uint8_t last7ffd,
                                    const std::vector<std::uint8_t>& pages = {},
                                    bool packed = true);

// .SZX (zx-state): the 8-byte header ("ZXST", version 1.4, machine id, flags 0),
// then blocks of a 4-byte id and a 4-byte length.
std::vector<std::uint8_t> szxHeader(std::uint8_t machineId);
void appendSzxBlock(std::vector<std::uint8_t>& file, std::string_view id,
                    std::span<const std::uint8_t> data);
// Z80R's 37 bytes: the pairs as words (AF: F low, A high), I, R, IFF1, IFF2,
// IM, then zero T-states, hold cycles, flags and MEMPTR.
std::vector<std::uint8_t> szxZ80Regs(const MachineState& state);
// SPCR's 8 bytes: border, 7FFD, 1FFD, then zeros.
std::vector<std::uint8_t> szxSpecRegs(std::uint8_t border, std::uint8_t last7ffd,
                                      std::uint8_t last1ffd = 0);
// RAMP: flags word (bit 0 packed), the bank, the data (zlib-packed when packed).
void appendSzxRamPage(std::vector<std::uint8_t>& file, std::uint8_t bank,
                      std::span<const std::uint8_t> data, bool packed);
// Contents of a bank: the view's banks 5, 2 and the one at 49152 (0 on a 48K
// machine, last7ffd & 7 on a 128K one) hold the state's RAM (bank 5 paged
// at 49152 too holds the first third); every other bank is filled with 0x60 + bank.
std::vector<std::uint8_t> szxBankData(const MachineState& state, bool machine128,
                                      std::uint8_t last7ffd, std::uint8_t bank);
// A whole file: header, a creator block, Z80R, SPCR (state.border), then the
// RAMP blocks of banks (empty: 5, 2, 0 for a 48K machine id, 0 to 7 otherwise).
// machineId 1 and 15 count as 48K machines here, any other as 128K.
std::vector<std::uint8_t> makeSzx(const MachineState& state, std::uint8_t machineId,
                                  std::uint8_t last7ffd = 0, bool packed = true,
                                  const std::vector<std::uint8_t>& banks = {});

// Where a machine of the family keeps a state's RAM: the banks its paging puts
// at 16384, 32768 and 49152 (-1: none, a 16K machine above 32767) and every
// bank of the machine (bit n: bank n).
struct MachineLayout {
  std::array<int, 3> view;
  std::uint16_t banks;
};
// A bank of the layout: a bank of the view holds its third of the state's RAM
// (the first third where it stands twice), every other bank 0x60 + its number.
std::vector<std::uint8_t> layoutBank(const MachineState& state, const MachineLayout& layout,
                                     std::uint8_t bank);
// .Z80 version 3 with the 1FFD byte (a 55-byte extra header) of any machine:
// its hardware mode, byte 37 bit 7 (modified), byte 35 (7FFD, or F4 on a
// Timex), byte 86 (1FFD); bank n as page n + 3 (pagedBy7ffd) or as the 48K
// pages 8, 4 and 5 of banks 5, 2 and 0.
std::vector<std::uint8_t> makeZ80Family(const MachineState& state, std::uint8_t hardwareMode,
                                        bool modified, std::uint8_t port35, std::uint8_t last1ffd,
                                        bool pagedBy7ffd, const MachineLayout& layout);
// .SZX of any machine: header, Z80R, SPCR (border, 7FFD, 1FFD), every bank
// of the layout as a packed RAMP block.
std::vector<std::uint8_t> makeSzxFamily(const MachineState& state, std::uint8_t machineId,
                                        std::uint8_t last7ffd, std::uint8_t last1ffd,
                                        const MachineLayout& layout);

// A RAM bank of any machine (0 to 15) whose every byte tells its bank: the
// bank number in the low four bits, a pattern of the place in the high four.
std::vector<std::uint8_t> bankPattern(std::uint8_t bank);

// A BASIC program in RAM.
struct BasicLine {
  std::uint16_t number;
  std::vector<std::uint8_t> body;  // tokens and text, without the closing ENTER (0x0D)
};
struct BasicSetup {
  std::uint16_t prog = 23755;  // where the program starts
  std::uint8_t attrP = 0x38;   // black ink on white paper
  std::uint8_t bordcr = 0x38;  // white border
  std::uint16_t chars = 0x3C00;
  std::uint16_t udg = 0xFF58;
  std::vector<std::uint8_t> variables;  // the variables area, without its 0x80 end
};
// Writes the lines (each: number high byte first, length, body, 0x0D), the
// variables and their 0x80 end, an empty edit line, and the system variables
// PROG, VARS, E_LINE, WORKSP, STKBOT, STKEND, ATTR_P, BORDCR, CHARS, UDG.
// Returns VARS.
std::uint16_t putBasicProgram(Ram48& ram, const std::vector<BasicLine>& lines,
                              const BasicSetup& setup = {});
// A number as a BASIC line holds it: its digits, 0x0E and the five-byte small
// integer form (-65535 to 65535).
void appendBasicNumber(std::vector<std::uint8_t>& body, int value);
// Text bytes appended as they are.
void appendBasicText(std::vector<std::uint8_t>& body, std::string_view text);

// Little-endian word of a RAM address (address 16384 is ram[0]).
std::uint16_t ramWord(const Ram48& ram, std::uint16_t address);
void putRamWord(Ram48& ram, std::uint16_t address, std::uint16_t value);

}  // namespace zx::test
