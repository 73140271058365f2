#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Set-up of the collection benchmark: installs the independent tools it is
# compared with (snapconv and listbasic of Debian's fuse-emulator-utils) when
# missing, and fills DIR with 2000 snapshots and 2000 tapes of lower-case names
# made from the project's own examples.
#
#   bench/collection_setup.sh DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:?usage: collection_setup.sh DIR}

if ! command -v snapconv >/dev/null || ! command -v listbasic >/dev/null; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq fuse-emulator-utils >/dev/null
fi

rm -rf "$dir"
mkdir -p "$dir"
snapshots=(DEMO1.Z80 DEMO2.Z80 DEMO3.Z80 DEMO.SNA)
tapes=(BASIC.TAP SCREEN.TAP CODE.TAP)
for i in $(seq -w 0 1999); do
  s=${snapshots[$((10#$i % ${#snapshots[@]}))]}
  t=${tapes[$((10#$i % ${#tapes[@]}))]}
  ext=$(echo "${s##*.}" | tr 'A-Z' 'a-z')
  cp "$root/examples/$s" "$dir/game$i.$ext"
  cp "$root/examples/$t" "$dir/tape$i.tap"
done
