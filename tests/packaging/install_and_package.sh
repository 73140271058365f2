#!/usr/bin/env bash
# `cmake --install` into a scratch prefix and `cpack -G DEB` both hold the
# five tools and their five man pages; the .deb names its dependencies.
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

paths=()
for t in "${tools[@]}"; do paths+=("usr/bin/$t" "usr/share/man/man1/$t.1"); done

case $mode in
  install)
    cmake --install "$build" --prefix "$scratch/usr" >/dev/null
    listing=$(cd "$scratch" && find . -type f | sed 's|^\./||' | sort)
    expect "$listing" "${paths[@]}"
    for t in "${tools[@]}"; do
      [ -x "$scratch/usr/bin/$t" ] || { echo "not executable: usr/bin/$t"; status=1; }
    done
    ;;
  deb)
    command -v dpkg-deb >/dev/null || { echo "dpkg-deb is not installed"; exit 77; }
    cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch" >/dev/null
    deb=$(ls "$scratch"/*.deb)
    listing=$(dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./||' | sort)
    expect "$listing" "${paths[@]}"
    depends=$(dpkg-deb -f "$deb" Depends)
    echo "Depends: $depends"
    # Each library a program links names its package.
    needed=$(for t in "${tools[@]}"; do readelf -d "$build/bin/$t" | grep NEEDED; done)
    while read -r soname package; do
      if grep -q "\[$soname" <<<"$needed" && ! grep -q "$package" <<<"$depends"; then
        echo "the programs link $soname, but Depends names no $package"; status=1
      fi
    done <<'LIBRARIES'
libc.so libc6
libSDL2 libsdl2
libX11 libx11
libpng libpng16
libz.so zlib1g
LIBRARIES
    # The window's libraries are opened only when a window is wanted, libzip
    # only when an input is an archive.
    for package in libsdl2-2.0-0 libx11-6 libzip; do
      grep -q "$package" <<<"$depends" || { echo "Depends names no $package"; status=1; }
    done
    [ "$(dpkg-deb -f "$deb" Package)" = zxtools ] || { echo "package is not zxtools"; status=1; }
    ;;
  *) echo "unknown mode $mode"; exit 1 ;;
esac
exit $status
