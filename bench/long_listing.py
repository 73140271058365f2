#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes a 48K .SNA whose BASIC program lists as ROWS rows (one PRINT line
each), for whole-run figures of `basview --png`.

    bench/long_listing.py OUT.SNA [ROWS]
"""
import struct
import sys

out = sys.argv[1]
rows = int(sys.argv[2]) if len(sys.argv) > 2 else 70

PROG = 23755
program = bytearray()
for n in range(1, rows + 1):
    body = bytes([0xF5]) + b'"LINE %d"' % n + b"\r"  # PRINT "LINE n"
    program += struct.pack(">H", n * 10) + struct.pack("<H", len(body)) + body
vars_at = PROG + len(program)
variables = b"\x80"  # no variables
e_line = vars_at + len(variables)

ram = bytearray(49152)
def poke_word(address, value):
    ram[address - 16384:address - 16384 + 2] = struct.pack("<H", value)
ram[PROG - 16384:PROG - 16384 + len(program)] = program
ram[vars_at - 16384:vars_at - 16384 + len(variables)] = variables
poke_word(23635, PROG)    # PROG
poke_word(23627, vars_at)  # VARS
poke_word(23641, e_line)  # E_LINE
ram[23693 - 16384] = 56   # ATTR_P: black on white
ram[23624 - 16384] = 56   # BORDCR
ram[e_line - 16384:e_line - 16384 + 2] = b"\r\x80"

# .SNA header: I, HL', DE', BC', AF', HL, DE, BC, IY, IX, IFF2, R, AF, SP, IM, border.
sp = 0xFF00
header = struct.pack("<B4H4HHBBHHBB", 0x3F, 0, 0, 0, 0, 0, 0, 0, 0x5C3A, 0, 0, 0, 0, sp, 1, 7)
ram[sp - 16384:sp - 16384 + 2] = struct.pack("<H", 0x1303)  # return address
with open(out, "wb") as f:
    f.write(header + ram)
