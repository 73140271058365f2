#!/usr/bin/env bash
# Installs what is missing, builds, and runs the tools on the bundled examples.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc)"
out=build/demo
rm -rf "$out" && mkdir -p "$out"
cp examples/* "$out"/ 2>/dev/null || true
cd "$out"
bin=../bin
if [ -x $bin/repacker ]; then
  for f in *.Z80 *.SNA *.SP *.PRG; do
    [ -e "$f" ] && $bin/repacker "$f" "${f%.*}-${f##*.}.SEM"
  done
fi
echo "Demo results are in $(pwd)"
