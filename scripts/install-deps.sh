#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages that are missing.
#   scripts/install-deps.sh           what building, installing and packaging the tools needs
#   scripts/install-deps.sh --tests   that, and what the tests, benchmarks and fuzzing need
set -euo pipefail

# Build tools, the libraries the programs link, the character set's ROM
# image, and dpkg-dev and file for `cpack -G DEB`.
packages=(cmake g++ make pkgconf libsdl2-dev libpng-dev libgif-dev zlib1g-dev libzip-dev opense-basic dpkg-dev file)
if [ "${1:-}" = "--tests" ]; then
  # Test frameworks, the window tests' X server and tools, the image and
  # man-page checks, whole-run timing, clang for fuzzing, zmakebas for the
  # round trip of CASLST's --bas text, and the package's checks: its
  # completion, lintian, and a clean Debian root to install it in; python3 and
  # jq read back CASLST's --json.
  packages+=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xdotool x11-apps imagemagick
             groff-base hyperfine clang libclang-rt-14-dev zmakebas
             bash-completion lintian debootstrap python3 jq)
elif [ $# -gt 0 ]; then
  echo "usage: $0 [--tests]" >&2
  exit 2
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
