#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs every tool on every bundled example and compares what comes out (listings,
# messages, exit statuses, .SEM and .TAP files, the viewers' frames) with the
# files kept in expected/, byte for byte.
#
#   check.sh BIN_DIR EXAMPLES_DIR EXPECTED_DIR [--update]
#
# --update writes the current outputs into EXPECTED_DIR instead of comparing.
set -u
# The listing's character set follows the locale: every run names its own.
export LC_ALL=C
bin=$(realpath "$1") examples=$(realpath "$2") expected=$(realpath -m "$3") mode=${4:-check}

# No dot in the folder's path: a target name's default extension must not see one.
work=$(mktemp -d /tmp/zxgolden-XXXXXX)
trap 'rm -rf "$work"' EXIT
run=$work/run out=$work/out
mkdir -p "$run" "$out"/{caslst,repacker,reelmake,picview,basview}
for f in "$examples"/*; do
  case $f in *.cpp|*.txt|*/CMakeLists.txt) ;; *) cp "$f" "$run/" ;; esac
done
cd "$run" || exit 1

# One case: the command line, then standard output, standard error, exit status.
record() {
  local file=$1
  shift
  {
    echo "=== ${1##*/} ${*:2}"
    "$@" >"$work/stdout" 2>"$work/stderr"
    local status=$?
    echo "--- stdout"; cat "$work/stdout"
    echo "--- stderr"; cat "$work/stderr"
    echo "--- exit $status"
  } >>"$file"
}

taps=(BASIC.TAP CODE.TAP NOHEADER.TAP SCREEN.TAP)
disks=(DISK.TRD DISK.SCL EXAMPLE.\$B DISK.DSK)
snapshots=(DEMO1.Z80 DEMO2.Z80 DEMO3.Z80 DEMO128.Z80 DEMO.SNA DEMO.SP DEMOVGA.SP DEMO.PRG DEMO.SZX
           DEMO16K.SZX DEMOP2.Z80 DEMOP2A.SZX DEMOP3.Z80 DEMOPENT.Z80 DEMOSCRP.SZX DEMOTC.Z80)

for tap in "${taps[@]}"; do
  for opts in "" P V C PV PVC H N W G E PVU --bas "P --128"; do
    record "$out/caslst/$tap.txt" "$bin/caslst" "$tap" $opts
  done
done
for tap in "${taps[@]}" BASIC.TZX; do
  record "$out/caslst/json.txt" "$bin/caslst" "$tap" --json
  record "$out/caslst/json.txt" "$bin/caslst" "$tap" PVC --json
done
record "$out/caslst/json.txt" "$bin/caslst" MISSING.TAP --json
for tap in "${taps[@]}"; do
  for opts in "" PV; do
    LC_ALL=C.UTF-8 record "$out/caslst/$tap.utf-8.txt" "$bin/caslst" "$tap" $opts
  done
done
for disk in "${disks[@]}"; do
  for opts in "" P V C PVC H HC W G PVU --bas; do
    record "$out/caslst/$disk.txt" "$bin/caslst" "$disk" $opts
  done
done
# A name without extension: no DISK.TAP or DISK.TZX, so DISK.TRD.
record "$out/caslst/DISK.txt" "$bin/caslst" DISK
record "$out/caslst/errors.txt" "$bin/caslst"
record "$out/caslst/errors.txt" "$bin/caslst" MISSING.TAP
# A snapshot's program as zmakebas text.
for snap in "${snapshots[@]}"; do
  record "$out/caslst/$snap.bas.txt" "$bin/caslst" "$snap" --bas
done

for snap in "${snapshots[@]}" SCREEN.SCR; do
  record "$out/repacker/$snap.txt" "$bin/repacker" "$snap"
  sem=${snap%.*}.SEM
  if [ -f "$sem" ]; then mv "$sem" "$out/repacker/$snap.SEM"; fi
done
record "$out/repacker/two-words.txt" "$bin/repacker" DEMO.SNA out
# The target is named as typed.
for t in out out.SEM; do
  [ -f "$t" ] && cp "$t" DEMO.SEM && mv "$t" "$out/repacker/two-words.SEM"
done
record "$out/repacker/errors.txt" "$bin/repacker" DEMO.SEM
record "$out/repacker/errors.txt" "$bin/repacker"
record "$out/repacker/errors.txt" "$bin/repacker" MISSING.Z80

record "$out/reelmake/code.txt" "$bin/reelmake" SCREEN.SCR CODE_OUT screen 16384
record "$out/reelmake/program.txt" "$bin/reelmake" BASIC.TAP PROG_OUT.TAP prog 10 /P
record "$out/reelmake/program.txt" "$bin/reelmake" BASIC.TAP PART_OUT.TAP part 20 /P:100
for t in CODE_OUT.TAP PROG_OUT.TAP PART_OUT.TAP; do
  [ -f "$t" ] && mv "$t" "$out/reelmake/$t"
done

for snap in "${snapshots[@]}" SCREEN.SCR DEMO.SEM; do
  for opts in "" P A C PA; do
    record "$out/picview/$snap.txt" "$bin/golden_picview_frames" "$snap" $opts
  done
done
# The .SCR kinds, the loading screens of tapes and disks, the other screen.
for pic in ULAPLUS.SCR HICOLOUR.SCR HIRES.SCR HICOLUP.SCR HIRESUP.SCR SCREEN.TAP DISK.TRD DISK.SCL DISK.DSK \
           EXAMPLE.\$B BASIC.TAP; do
  for opts in "" P C; do
    record "$out/picview/$pic.txt" "$bin/golden_picview_frames" "$pic" $opts
  done
done
for snap in DEMO128.Z80 DEMOP2A.SZX DEMOTC.Z80; do
  record "$out/picview/$snap.txt" "$bin/golden_picview_frames" "$snap" S
done
record "$out/picview/errors.txt" "$bin/golden_picview_frames"
record "$out/picview/errors.txt" "$bin/golden_picview_frames" MISSING.SNA

for snap in "${snapshots[@]}" DEMO.SEM; do
  for opts in "" S P C R U M F E PC; do
    record "$out/basview/$snap.txt" "$bin/golden_basview_frames" "$snap" $opts
  done
done
record "$out/basview/errors.txt" "$bin/golden_basview_frames" SCREEN.SCR
record "$out/basview/errors.txt" "$bin/golden_basview_frames"

if [ "$mode" = --update ]; then
  rm -rf "$expected"
  mkdir -p "$expected"
  cp -r "$out"/. "$expected"/
  echo "golden outputs written to $expected"
  exit 0
fi

if diff -r -q "$expected" "$out" >/dev/null; then
  echo "all outputs match the golden files"
  exit 0
fi
echo "OUTPUTS DIFFER from the golden files in $expected:"
diff -r -q "$expected" "$out"
# Text shows as a diff; frames differ in their digest and colour counts.
diff -r -a -u "$expected" "$out" | head -c 20000
echo
echo "If the change is meant, regenerate with: $0 $bin $examples $expected --update"
exit 1
