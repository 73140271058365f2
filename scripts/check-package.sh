#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks a built .deb as a user's machine meets it: lintian finds no error,
# Depends and Recommends name the libraries they should, and in a clean
# Debian 12 root apt installs it without its Recommends, man caslst shows
# the page, caslst lists a tape and basview writes an image without SDL2.
# Usage: scripts/check-package.sh DEB      (as root, or with sudo)
# The clean root is made once with debootstrap and kept as a tarball in
# $ZX_ROOT_CACHE (default ~/.cache/zxtools); each run unpacks a fresh copy.
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 DEB" >&2; exit 2; }
deb=$(realpath "$1")
examples=$(cd "$(dirname "$0")/../examples" && pwd)
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
status=0
fail() { echo "FAIL: $*"; status=1; }

echo "== lintian"
lintian_out=$(lintian "$deb" 2>&1 | grep -v '^running with root privileges' || true)
[ -z "$lintian_out" ] || echo "$lintian_out"
if grep -q '^E: ' <<<"$lintian_out"; then fail "lintian reports errors"; fi

echo "== dpkg -I"
depends=$(dpkg-deb -f "$deb" Depends)
recommends=$(dpkg-deb -f "$deb" Recommends)
echo "Depends: $depends"
echo "Recommends: $recommends"
for package in libc6 libpng16-16; do
  grep -q "$package" <<<"$depends" || fail "Depends names no $package"
done
for package in libsdl2-2.0-0 libx11-6; do
  grep -q "$package" <<<"$recommends" || fail "Recommends names no $package"
  if grep -q "$package" <<<"$depends"; then fail "Depends names $package"; fi
done

echo "== a clean Debian 12 root"
cache=${ZX_ROOT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zxtools}
tarball=$cache/bookworm-minbase.tar
mirror=${ZX_DEBIAN_MIRROR:-http://deb.debian.org/debian}
work=$(mktemp -d)
root=$work/root
trap '$sudo rm -rf "$work"' EXIT
if [ ! -f "$tarball" ]; then
  mkdir -p "$cache"
  # man-db is what `man` needs; everything else comes from the package's Depends.
  $sudo debootstrap --variant=minbase --include=man-db bookworm "$work/fresh" "$mirror" \
    >"$work/debootstrap.log" 2>&1 || { tail -20 "$work/debootstrap.log"; exit 1; }
  $sudo tar -C "$work/fresh" -cf "$tarball.part" .
  mv "$tarball.part" "$tarball"
  $sudo rm -rf "$work/fresh"
fi
mkdir "$root"
$sudo tar -C "$root" -xf "$tarball"
$sudo cp /etc/resolv.conf "$root/etc/resolv.conf"
$sudo cp "$deb" "$root/tmp/zxtools.deb"
$sudo cp "$examples/BASIC.TAP" "$examples/DEMO2.Z80" "$root/tmp/"
in_root() { $sudo chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 "$@"; }

in_root apt-get -qq update >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; exit 1; }
if ! DEBIAN_FRONTEND=noninteractive in_root apt-get -y -qq --no-install-recommends \
       install /tmp/zxtools.deb >>"$work/apt.log" 2>&1; then
  cat "$work/apt.log"; fail "apt could not install the package"
fi
if in_root dpkg-query -W -f='${Status}' libsdl2-2.0-0 2>/dev/null | grep -q 'install ok installed'; then
  fail "installing zxtools without its Recommends brought SDL2"
fi
page=$(in_root man -P cat caslst 2>&1) || fail "man caslst: $page"
grep -q 'CASLST(1)' <<<"$page" || fail "man caslst shows no page"
in_root caslst /tmp/BASIC.TAP >/dev/null || fail "caslst cannot list a tape in the clean root"
in_root basview /tmp/DEMO2.Z80 --png /tmp/listing.png || fail "basview --png fails without SDL2"
[ -s "$root/tmp/listing.png" ] || fail "basview --png wrote no image"
[ $status -eq 0 ] && echo "the package installs and works in a clean root"
exit $status
