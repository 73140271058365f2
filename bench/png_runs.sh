#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Whole runs of the viewers' --png beside an empty program, taking turns
# (build/bin/alternate): picview of the example .SNA's screen, its FLASH as a
# --gif, the loading screen of the example tape, and basview of a listing of
# 70 rows (70 one-row lines put into the example .SNA).
#
#   bench/png_runs.sh [BIN_DIR] [ROUNDS] [OLD_BIN_DIR]
#
# OLD_BIN_DIR adds the same runs of other builds of the two programs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=$(cd "${1:-$root/build/bin}" && pwd)
rounds=${2:-500}
old=${3:-}
work=$(mktemp -d "${TMPDIR:-/tmp}/zx-png-runs.XXXXXX")
trap 'rm -rf "$work"' EXIT
cp "$root/examples/DEMO.SNA" "$root/examples/SCREEN.TAP" "$work/"
cd "$work"

# 70 lines `n PRINT "LINE n"` from PROG on, VARS and E_LINE behind them.
python3 - <<'PY'
data = bytearray(open('DEMO.SNA', 'rb').read())
def at(address): return 27 + address - 16384
def word(address): return data[at(address)] | data[at(address) + 1] << 8
def put(address, value): data[at(address)], data[at(address) + 1] = value & 255, value >> 8
prog = word(23635)
lines = bytearray()
for n in range(1, 71):
    text = b'\xf5"LINE %d"\r' % n
    lines += (n * 10).to_bytes(2, 'big') + len(text).to_bytes(2, 'little') + text
data[at(prog):at(prog) + len(lines)] = lines
data[at(prog + len(lines))] = 0x80
put(23627, prog + len(lines))
put(23641, prog + len(lines) + 1)
open('LIST70.SNA', 'wb').write(data)
PY

runs=(-- "$bin/noop" -- "$bin/picview" DEMO.SNA --png pic.png -- "$bin/picview" DEMO.SNA --gif pic.gif
      -- "$bin/picview" SCREEN.TAP --png tape.png -- "$bin/basview" LIST70.SNA --png list.png)
if [ -n "$old" ]; then
  old=$(cd "$old" && pwd)
  runs+=(-- "$old/picview" DEMO.SNA --png old-pic.png -- "$old/basview" LIST70.SNA --png old-list.png)
fi
"$bin/alternate" "$rounds" - "${runs[@]}"
