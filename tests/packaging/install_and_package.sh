#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# `cmake --install` into a scratch prefix and `cpack -G DEB` both hold the
# five tools, their packed man pages, their bash completion, the copyright
# file and the changelog; the .deb's programs are stripped and its Depends and
# Recommends are the ones below. (lintian and a clean-root install of the
# policy build: scripts/check-package.sh.)
# Usage: install_and_package.sh BUILD_DIR MODE   (MODE: install or deb)
set -euo pipefail
build=$1
mode=$2
tools=(basview picview caslst repacker reelmake)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
status=0

expect() {  # LISTING PATH...
  local listing=$1; shift
  for path in "$@"; do
    grep -qxF "$path" <<<"$listing" || { echo "missing: $path"; status=1; }
  done
}

# The tree under ROOT holds every file, packed man pages that man can read.
check_tree() {  # ROOT
  local root=$1 listing
  listing=$(cd "$root" && find . -type f | sed 's|^\./||' | sort)
  expect "$listing" "${paths[@]}"
  for t in "${tools[@]}"; do
    [ -x "$root/usr/bin/$t" ] || { echo "not executable: usr/bin/$t"; status=1; }
    gzip -t "$root/usr/share/man/man1/$t.1.gz" 2>/dev/null \
      || { echo "not gzip: usr/share/man/man1/$t.1.gz"; status=1; }
  done
  if grep -q '\.1$' <<<"$listing"; then echo "an unpacked man page is installed"; status=1; fi
  gzip -t "$root/usr/share/doc/zxtools/changelog.gz" 2>/dev/null \
    || { echo "not gzip: usr/share/doc/zxtools/changelog.gz"; status=1; }
  grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' \
    "$root/usr/share/doc/zxtools/copyright" || { echo "copyright is not machine-readable"; status=1; }
}

paths=(usr/share/doc/zxtools/copyright usr/share/doc/zxtools/changelog.gz)
for t in "${tools[@]}"; do
  paths+=("usr/bin/$t" "usr/share/man/man1/$t.1.gz" "usr/share/bash-completion/completions/$t")
done

case $mode in
  install)
    cmake --install "$build" --prefix "$scratch/usr" >/dev/null
    check_tree "$scratch"
    ;;
  deb)
    command -v dpkg-deb >/dev/null || { echo "dpkg-deb is not installed"; exit 77; }
    made=$(cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch" 2>&1) \
      || { echo "$made"; exit 1; }
    deb=$(ls "$scratch"/*.deb)
    mkdir "$scratch/root"
    dpkg-deb -x "$deb" "$scratch/root"
    check_tree "$scratch/root"
    for t in "${tools[@]}"; do
      if readelf -S "$scratch/root/usr/bin/$t" | grep -qE '\.symtab|\.debug_'; then
        echo "not stripped: usr/bin/$t"; status=1
      fi
    done
    depends=$(dpkg-deb -f "$deb" Depends)
    recommends=$(dpkg-deb -f "$deb" Recommends)
    echo "Depends: $depends"
    echo "Recommends: $recommends"
    # Each library a program links names its package in Depends.
    needed=$(for t in "${tools[@]}"; do readelf -d "$build/bin/$t" | grep NEEDED; done)
    while read -r soname package; do
      if grep -q "\[$soname" <<<"$needed" && ! grep -q "$package" <<<"$depends"; then
        echo "the programs link $soname, but Depends names no $package"; status=1
      fi
    done <<'LIBRARIES'
libc.so libc6
libpng libpng16
libz.so zlib1g
libgif libgif7
libzip libzip4
LIBRARIES
    # The window's libraries are opened only when a window is wanted: no
    # program links them, and the package only recommends them.
    for soname in libSDL2 libX11; do
      if grep -q "\[$soname" <<<"$needed"; then echo "a program links $soname"; status=1; fi
    done
    for package in libsdl2-2.0-0 libx11-6; do
      grep -q "$package" <<<"$recommends" || { echo "Recommends names no $package"; status=1; }
      if grep -q "$package" <<<"$depends"; then echo "Depends names $package"; status=1; fi
    done
    # libzip is opened only for an archive, so no program links it either.
    grep -q libzip <<<"$depends" || { echo "Depends names no libzip"; status=1; }
    [ "$(dpkg-deb -f "$deb" Package)" = zxtools ] || { echo "package is not zxtools"; status=1; }
    ;;
  *) echo "unknown mode $mode"; exit 1 ;;
esac
exit $status
