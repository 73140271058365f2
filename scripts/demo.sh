#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, and runs the tools on the bundled examples.
# The results land in build/demo.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc)" >/dev/null

out=build/demo
rm -rf "$out" && mkdir -p "$out"
cp examples/*.Z80 examples/*.SNA examples/*.SP examples/*.PRG examples/*.SZX examples/*.SCR examples/*.TAP examples/*.TZX \
   examples/*.TRD examples/*.SCL examples/*.DSK examples/*.\$B "$out"/
cd "$out"
bin=../bin

echo "== repacker: every snapshot to .SEM"
for f in DEMO1.Z80 DEMO2.Z80 DEMO3.Z80 DEMO128.Z80 DEMO.SNA DEMO.SP DEMOVGA.SP DEMO.PRG DEMO.SZX \
         DEMO16K.SZX DEMOP2.Z80 DEMOP2A.SZX DEMOP3.Z80 DEMOPENT.Z80 DEMOSCRP.SZX DEMOTC.Z80; do
  $bin/repacker "$f" "${f%.*}-${f##*.}.SEM"
done

echo "== caslst: the examples folder in one call (tapes and snapshots, P: the programs)"
# Every word behind the first that names a file with a full stop is a further
# input; a file that cannot be listed costs its reason line and the exit status.
$bin/caslst ../../examples/* P > EXAMPLES.LST || echo "(some files of the folder are no tape or snapshot: their reason lines above)"
grep -c '^FILE: ' EXAMPLES.LST | sed 's/^/FILE: lines: /'
grep '^SNAPSHOT' EXAMPLES.LST | head -n 3

echo "== caslst --json: the same folder as JSON Lines, read by Python's json module"
$bin/caslst ../../examples/* P V --json > EXAMPLES.jsonl || true
python3 - EXAMPLES.jsonl <<'PY'
import json, sys
for line in open(sys.argv[1], encoding="utf-8"):
    o = json.loads(line)
    parts = o.get("blocks") or o.get("entries") or []
    lines = sum(len((p.get("program") or {}).get("lines", [])) for p in parts)
    lines += len((o.get("program") or {}).get("lines", []))
    print(f'{o["file"]:<28} {str(o.get("format")):<6} {len(parts):>3} blocks or files, {lines:>3} BASIC lines' +
          (f'  error: {o["error"]}' if "error" in o else ""))
PY

echo "== repacker *.Z80 in a scratch folder: every one a source, each to its .SEM"
mkdir -p scratch
cp ../../examples/*.Z80 scratch/
(
  cd scratch
  sha256sum *.Z80 > ../scratch.sums
  ../$bin/repacker *.Z80 >/dev/null 2>&1
  sha256sum --quiet -c ../scratch.sums && echo "(no source touched)"
  ls *.SEM | tr '\n' ' ' && echo
)

echo "== reelmake: the screen dump as a BYTES block, then listed"
$bin/reelmake SCREEN.SCR SCRDUMP.TAP screen 16384
for f in BASIC.TAP CODE.TAP SCREEN.TAP NOHEADER.TAP SCRDUMP.TAP; do
  $bin/caslst "$f" P V C > "${f%.TAP}.LST"
done
echo "== caslst BASIC.TAP P V C U (U: in UTF-8; the .LST files are code page 437)"
$bin/caslst BASIC.TAP P V C U
echo "== caslst BASIC.TZX (the same program on turbo and pure data blocks)"
$bin/caslst BASIC.TZX P V C > BASIC-TZX.LST
head -n 3 BASIC-TZX.LST
cmp -s <(tail -n +3 BASIC.LST) <(tail -n +3 BASIC-TZX.LST) && echo "(lists as BASIC.TAP does)"

echo "== caslst DISK.TRD (the tapes' files on a TR-DOS disk; DISK.SCL, EXAMPLE.\$B and DISK.DSK too)"
$bin/caslst DISK.TRD
for f in DISK.TRD DISK.SCL 'EXAMPLE.$B' DISK.DSK; do
  $bin/caslst "$f" P V C > "${f%.*}-${f##*.}.LST"
done

echo "== caslst BASIC.TAP --bas: the program as zmakebas text"
$bin/caslst BASIC.TAP --bas > basic.bas
cat basic.bas
if command -v zmakebas >/dev/null; then
  # The program part: the header's PRG (offset 18 of the file) bytes of the
  # data block's body, which begins at offset 24 behind its length word and flag.
  prg=$(od -An -tu2 -j18 -N2 BASIC.TAP | tr -d ' ')
  tail -c +25 BASIC.TAP | head -c "$prg" > basic-program.bin
  zmakebas -r -o basic-rebuilt.bin basic.bas
  cmp basic-program.bin basic-rebuilt.bin && echo "(zmakebas -r gives the program's $prg bytes back)"
  zmakebas -n example -a 10 -o BASIC-NEW.TAP basic.bas
  $bin/caslst BASIC.TZX --bas | grep -v '^# source' > basic-tzx.bas
  grep -v '^# source' basic.bas | cmp -s - basic-tzx.bas && echo "(BASIC.TZX gives the same text)"
  # A snapshot's program: PROG to VARS (system variables 23635 and 23627); a
  # .SNA holds the RAM from 16384 on behind its 27-byte header.
  $bin/caslst DEMO.SNA --bas > demo.bas
  word() { od -An -tu2 -j$((27 + $1 - 16384)) -N2 DEMO.SNA | tr -d ' '; }
  prog=$(word 23635) vars=$(word 23627)
  head -c $((27 + vars - 16384)) DEMO.SNA | tail -c $((vars - prog)) > demo-program.bin
  zmakebas -r -o demo-rebuilt.bin demo.bas
  cmp demo-program.bin demo-rebuilt.bin && echo "(DEMO.SNA's program, PROG to VARS, comes back from its text too)"
else
  echo "(no zmakebas here to rebuild it: scripts/install-deps.sh --tests installs it)"
fi

echo "== picview and basview as PNG images (no window): the README's pictures in docs/"
$bin/picview DEMO.SNA --png ../../docs/picview-DEMO.SNA.png --scale 2
# A tape's loading screen and every .SCR kind, each as a PNG and an animated GIF.
for pic in SCREEN.TAP ULAPLUS.SCR HICOLOUR.SCR HIRES.SCR HICOLUP.SCR HIRESUP.SCR; do
  $bin/picview $pic --png ../../docs/picview-$pic.png --gif ../../docs/picview-$pic.gif
done
$bin/basview DEMO2.Z80 --png ../../docs/basview-DEMO2.Z80.png

# The viewers wait for a key in a window: only where someone can press one.
if [ -t 0 ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
  echo "== picview DEMO.SNA (press a key in the window)"
  $bin/picview DEMO.SNA
  echo "== basview DEMO2.Z80 (S scrolls, N new page, Q quits)"
  $bin/basview DEMO2.Z80
  echo "== picview DEMO.SZX (press a key in the window)"
  $bin/picview DEMO.SZX
else
  echo "(no desktop here: try '$bin/picview DEMO.SZX' and '$bin/basview DEMO2.Z80' on one)"
fi
echo "Results (.SEM, .TAP and .LST listings) are in $(pwd); the images in docs/"
