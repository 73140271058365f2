#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The collection benchmark: 2000 snapshots and 2000 tapes of lower-case names
# in one folder, each converted or listed by its own process, 8 at once.
# REPACKER beside snapconv (to .sna) and CASLST beside listbasic (BASIC
# listings) on the same files, in one hyperfine run; with BEFORE_BIN the
# programs of an older build run beside them too, and the noop program shows
# what starting 2000 processes costs alone. CASLST over 1000 of the tapes in
# one call runs beside 1000 calls of one tape each (one after the other):
# compare their user + system CPU, which hyperfine reports. Not part of the tests.
#
#   bench/collection.sh [BIN [BEFORE_BIN]]   (BIN defaults to build/bin)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=$(cd "${1:-$root/build/bin}" && pwd)
before=${2:+$(cd "$2" && pwd)}
dir=${ZX_COLLECTION_DIR:-/tmp/zx-collection}
runs=${ZX_COLLECTION_RUNS:-5}

"$root/bench/collection_setup.sh" "$dir"
cd "$dir"
# Eight workers, each with its own share of the names and its own xargs, so
# that no single process starting the others sets the pace.
ls game* | split -n r/8 - snapshots.
ls tape* | split -n r/8 - tapes.
ls tape* | head -n 1000 >thousand.list
cat >workers.sh <<'WORKERS'
#!/bin/sh
# workers.sh LIST-PREFIX COMMAND...: COMMAND once per name, {} the name.
prefix=$1
shift
for part in "$prefix".*; do xargs -a "$part" -I{} "$@" & done
wait
WORKERS
chmod +x workers.sh
w="$dir/workers.sh"

commands=(
  "$w snapshots $bin/noop {}"
  "$w snapshots $bin/repacker {}"
  "$w snapshots snapconv {} {}.out.sna"
  "$w tapes $bin/caslst {} P"
  "$w tapes listbasic {}"
  "$bin/caslst $(tr '\n' ' ' <thousand.list) P"
  "xargs -a $dir/thousand.list -I{} $bin/caslst {} P"
)
if [ -n "$before" ]; then
  commands+=("$w snapshots $before/repacker {}" "$w tapes $before/caslst {} P")
fi
# Every run starts from the same folder: no target of an earlier run.
printf '#!/bin/sh\nfind "%s" \\( -name "*.SEM" -o -name "*.out.sna" \\) -delete\n' "$dir" >clean.sh
chmod +x clean.sh
hyperfine -N --warmup 1 --runs "$runs" --prepare "$dir/clean.sh" \
  --export-markdown "$dir/collection.md" "${commands[@]}"
