#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the .deb the way Debian's policy wants it, in a build folder of its
# own, and prints the package's path. Beside a normal build: BASVIEW's font
# is OpenSE BASIC's, which the copyright file names, and Debian's hardening
# flags are on.
# Usage: scripts/package.sh [BUILD_DIR]   (default: build-deb)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-deb}
# Debian's hardening flags (dpkg-buildflags), without its -g -O2: the
# build type's optimisation stays, and the programs are stripped anyway.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags=$(dpkg-buildflags --get CXXFLAGS | tr ' ' '\n' | grep -vxE -- '-g|-O2' | tr '\n' ' ')
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DZX_TESTS=OFF -DZX_BENCH=OFF \
      -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $cxxflags" \
      -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
      -DZX_ROM=/usr/share/spectrum-roms/opense.rom >/dev/null
cmake --build "$build" -j4 >/dev/null
(cd "$build" && rm -f ./*.deb && cpack -G DEB >/dev/null)
ls "$(cd "$build" && pwd)"/zxtools_*.deb
