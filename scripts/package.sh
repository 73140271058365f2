#!/usr/bin/env bash
# Builds the .deb the way Debian's policy wants it, in a build folder of its
# own, and prints its path. Beside a normal build it differs in two settings:
# zlib is the shared library (policy: no private copy of a library Debian
# ships), and BASVIEW's font is OpenSE BASIC's, which the copyright file names.
# Usage: scripts/package.sh [BUILD_DIR]   (default: build-deb)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-deb}
# An empty ZX_ZLIB_STATIC stops the search for libz.a.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DZX_TESTS=OFF -DZX_BENCH=OFF \
      -DZX_ZLIB_STATIC= -DZX_ROM=/usr/share/spectrum-roms/opense.rom >/dev/null
cmake --build "$build" -j4 >/dev/null
(cd "$build" && rm -f ./*.deb && cpack -G DEB >/dev/null)
ls "$(cd "$build" && pwd)"/zxtools_*.deb
