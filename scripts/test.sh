#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds and runs every test: once normally, once under AddressSanitizer and
# UndefinedBehaviorSanitizer, then runs every fuzz harness for 30 seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --tests
# Every source file names its licence.
scripts/spdx.sh --check
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure --no-tests=error -j "$jobs"

# The .deb as Debian's policy wants it: lintian, its Depends and Recommends,
# and an install in a clean Debian 12 root (debootstrap, cached).
scripts/check-package.sh "$(scripts/package.sh build-deb)"

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DZX_SANITIZE=ON -DZX_BENCH=OFF >/dev/null
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 ctest --test-dir build-asan --output-on-failure --no-tests=error -j "$jobs"

# Every fuzz harness for 30 seconds (clang, ASan + UBSan, libFuzzer).
scripts/fuzz.sh 30
