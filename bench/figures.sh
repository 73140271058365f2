#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The whole-run figures of bench/README.md, side by side in one hyperfine run:
# each tool beside its peers of Debian's fuse-emulator-utils (listbasic,
# tzxlist, snapconv), beside cat or cp of the same file, and beside a C++
# program that does nothing. Not part of the tests.
#
#   bench/figures.sh [BIN]    (BIN defaults to build/bin; RUNS=300 by default)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=$(cd "${1:-$root/build/bin}" && pwd)
runs=${RUNS:-300}
dir=$(mktemp -d /tmp/zxfigures-XXXXXX)
trap 'rm -rf "$dir"' EXIT

for tool in listbasic tzxlist snapconv hyperfine; do
  command -v "$tool" >/dev/null || { echo "figures.sh: needs $tool (fuse-emulator-utils, hyperfine)" >&2; exit 2; }
done
cp "$root"/examples/*.TAP "$root"/examples/*.TZX "$root"/examples/*.Z80 "$root"/examples/*.SCR "$dir/"
"$bin/bench_caslst" --write-tapes "$dir"
"$bin/bench_caslst" --write-disk "$dir"
"$root/bench/long_listing.py" "$dir/LONG.SNA" 70
head -c 6912 "$root/examples/SCREEN.SCR" >"$dir/scr.bin"
cd "$dir"
command -v zip >/dev/null && zip -q FULL.ZIP FULL.TAP

# name|command: the names are what the ratios below refer to.
cases=(
  "noop|$bin/noop"
  "cat FULL.TAP|cat FULL.TAP"
  "caslst FULL.TAP P V|$bin/caslst FULL.TAP P V"
  "listbasic FULL.TAP|listbasic FULL.TAP"
  "cat FULL.TZX|cat FULL.TZX"
  "caslst FULL.TZX|$bin/caslst FULL.TZX"
  "tzxlist FULL.TZX|tzxlist FULL.TZX"
  "cat BASIC.TAP|cat BASIC.TAP"
  "caslst BASIC.TAP P V|$bin/caslst BASIC.TAP P V"
  "listbasic BASIC.TAP|listbasic BASIC.TAP"
  "cp DEMO2.Z80|cp DEMO2.Z80 copy.z80"
  "repacker DEMO2.Z80|$bin/repacker DEMO2.Z80 OUT.SEM"
  "snapconv DEMO2.Z80|snapconv -f DEMO2.Z80 out.sna"
  "cp scr.bin|cp scr.bin copy.bin"
  "reelmake scr.bin|$bin/reelmake scr.bin OUT.TAP screen 16384"
  "caslst FULL.TAP P V --json|$bin/caslst FULL.TAP P V --json"
  "caslst FULL.TAP P|$bin/caslst FULL.TAP P"
  "caslst FULL.TAP --bas|$bin/caslst FULL.TAP --bas"
  "caslst FULL640.TAP PVC|$bin/caslst FULL640.TAP PVC"
  "caslst FULL640.TRD PVC|$bin/caslst FULL640.TRD PVC"
  "picview --png|$bin/picview SCREEN.SCR --png screen.png"
  "picview --png /dev/null|$bin/picview SCREEN.SCR --png /dev/null"
  "picview --gif|$bin/picview SCREEN.SCR --gif screen.gif"
  "basview --png 70 rows|$bin/basview LONG.SNA --png long.png"
  "basview --png 70 rows /dev/null|$bin/basview LONG.SNA --png /dev/null"
)
[ -f FULL.ZIP ] && cases+=("caslst FULL.ZIP P V|$bin/caslst FULL.ZIP P V")
args=()
for c in "${cases[@]}"; do args+=(-n "${c%%|*}" "${c#*|}"); done
hyperfine -N --warmup 20 --runs "$runs" --export-json "$dir/figures.json" "${args[@]}" >/dev/null

python3 - "$dir/figures.json" <<'PY'
import json, sys
r = {x["command"]: x for x in json.load(open(sys.argv[1]))["results"]}
med = lambda n: r[n]["median"] * 1000
print("| command | median (ms) |")
print("|---|---|")
for n, x in r.items():
    print(f"| `{n}` | {med(n):.2f} |")
print()
print("| figure | ratio | goal |")
print("|---|---|---|")
for a, b, goal in [
    ("caslst FULL.TAP P V", "listbasic FULL.TAP", 0.5),
    ("caslst BASIC.TAP P V", "listbasic BASIC.TAP", 0.5),
    ("caslst FULL.TZX", "tzxlist FULL.TZX", 0.5),
    ("repacker DEMO2.Z80", "snapconv DEMO2.Z80", 0.5),
    ("caslst FULL.TAP P V", "cat FULL.TAP", 1.2),
    ("caslst FULL.TZX", "cat FULL.TZX", 1.2),
    ("caslst BASIC.TAP P V", "cat BASIC.TAP", 1.2),
    ("repacker DEMO2.Z80", "cp DEMO2.Z80", 1.2),
    ("reelmake scr.bin", "cp scr.bin", 1.2),
    ("caslst FULL.TAP P V --json", "caslst FULL.TAP P V", 1.5),
    ("caslst FULL.TAP --bas", "caslst FULL.TAP P", 1.5),
    ("caslst FULL640.TRD PVC", "caslst FULL640.TAP PVC", 1.2),
    ("caslst FULL.ZIP P V", "caslst FULL.TAP P V", 1.5),
    ("picview --png", "noop", 1.8),
    ("picview --png /dev/null", "noop", 1.8),
    ("picview --gif", "noop", 2.2),
    ("basview --png 70 rows", "noop", 2.5),
    ("basview --png 70 rows /dev/null", "noop", 2.5),
]:
    if a not in r or b not in r: continue
    ratio = med(a) / med(b)
    print(f"| `{a}` / `{b}` | {ratio:.2f} | {goal} {'ok' if ratio <= goal else 'OVER'} |")
PY
