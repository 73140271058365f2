#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs every libFuzzer harness for SECONDS (default 30) with its seed corpus and
# dictionary, at most ZX_FUZZ_PARALLEL (default: the number of cores) at once.
# Fails when any harness reports a crash, a leak, a timeout or a sanitizer error.
# Logs are kept in <build>/fuzz-logs, failing inputs in <build>/fuzz-artifacts.
#
#   scripts/fuzz.sh [--bin DIR] [SECONDS]
#
# Without --bin it first configures and builds build-fuzz with clang.
# ZX_FUZZ_FLAGS adds libFuzzer flags to every run (e.g. "-fork=2" for a long run).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

bin=""
if [ "${1:-}" = "--bin" ]; then
  bin=$(cd "$2" && pwd)
  shift 2
fi
seconds=${1:-30}
parallel=${ZX_FUZZ_PARALLEL:-$(nproc)}
extra_flags=${ZX_FUZZ_FLAGS:-}

if [ -z "$bin" ]; then
  build="$root/build-fuzz"
  cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZX_FUZZ=ON -DZX_TESTS=OFF -DZX_BENCH=OFF >/dev/null
  cmake --build "$build" -j "$(nproc)" --target fuzz-harnesses
  bin="$build/bin"
fi

harnesses=()
for h in "$bin"/fuzz_*; do
  name=$(basename "$h")
  [ "$name" = fuzz_seeds ] && continue
  [ -x "$h" ] && harnesses+=("$name")
done
if [ ${#harnesses[@]} -eq 0 ]; then
  echo "fuzz: no harnesses in $bin" >&2
  exit 1
fi

# Each run grows a scratch copy of the corpus; the committed seeds stay as they are.
scratch=$(mktemp -d "${TMPDIR:-/tmp}/zx-fuzz.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
artifacts="$bin/../fuzz-artifacts"
mkdir -p "$artifacts"
artifacts=$(cd "$artifacts" && pwd)
logs="$bin/../fuzz-logs"
mkdir -p "$logs"

run_one() {
  local name=$1 short=${1#fuzz_}
  local work="$scratch/$short" log="$scratch/$short.log"
  mkdir -p "$work/corpus" "$work/cwd"
  local args=(-max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 -print_final_stats=1
              -artifact_prefix="$artifacts/$short-")
  [ -f "$root/fuzz/$short.dict" ] && args+=(-dict="$root/fuzz/$short.dict")
  local seeds=()
  [ -d "$root/fuzz/corpus/$short" ] && seeds+=("$root/fuzz/corpus/$short")
  # A harness that hangs past its time is stopped and counts as failed.
  local status=0
  # shellcheck disable=SC2086
  (cd "$work/cwd" && exec timeout --kill-after=30 $((seconds * 2 + 120)) \
    "$bin/$name" "${args[@]}" $extra_flags "$work/corpus" "${seeds[@]}") >"$log" 2>&1 || status=$?
  echo "$status" >"$work/status"
}

echo "fuzz: ${#harnesses[@]} harnesses, ${seconds} s each, ${parallel} at a time"
running=0
for name in "${harnesses[@]}"; do
  if [ "$running" -ge "$parallel" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  run_one "$name" &
  running=$((running + 1))
done
wait

failed=0
for name in "${harnesses[@]}"; do
  short=${name#fuzz_}
  log="$scratch/$short.log"
  status=$(cat "$scratch/$short/status" 2>/dev/null || echo 1)
  last=$(grep -E '^#[0-9]+' "$log" | grep 'cov:' | tail -n 1 || true)
  # The last status line counts every run, also those of -fork workers.
  runs=$(echo "$last" | sed -nE 's/^#([0-9]+).*/\1/p')
  cov=$(echo "$last" | sed -nE 's/.*cov: ([0-9]+).*/\1/p')
  ft=$(echo "$last" | sed -nE 's/.*ft: ([0-9]+).*/\1/p')
  cp "$log" "$logs/$short.log"
  if [ "$status" -eq 0 ] && ! grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:' "$log"; then
    echo "fuzz: $name ok: ${runs:-?} runs, cov ${cov:-?}, ft ${ft:-?}"
  else
    failed=1
    echo "fuzz: $name FAILED (status $status); the input is kept in $artifacts" >&2
    tail -n 60 "$log" >&2
  fi
done
exit "$failed"
