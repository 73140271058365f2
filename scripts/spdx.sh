#!/usr/bin/env bash
# Gives every source file of the tree its licence line,
#   SPDX-License-Identifier: GPL-3.0-or-later
# in the file's own comment syntax: the first line, or the second behind a
# "#!" line. A file that has one already is left as it is, so a second run
# changes nothing.
#   scripts/spdx.sh           add the line where it is missing
#   scripts/spdx.sh --check   list the files without it; exit 1 if there are any
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-add}
case $mode in add | --check) ;; *) echo "usage: $0 [--check]" >&2; exit 2 ;; esac
id="SPDX-License-Identifier: GPL-3.0-or-later"

comment_for() {  # PATH: the line for that kind of file, nothing for a data file
  case $1 in
    *.cpp | *.h) echo "// $id" ;;
    *.sh | *.py | *.cmake | */CMakeLists.txt | CMakeLists.txt | *.bash-completion) echo "# $id" ;;
    *.1) echo ".\\\" $id" ;;
  esac
}

missing=0
while IFS= read -r -d '' path; do
  line=$(comment_for "$path")
  [ -n "$line" ] || continue
  grep -q "SPDX-License-Identifier:" "$path" && continue
  if [ "$mode" = --check ]; then
    echo "$path"; missing=1; continue
  fi
  tmp=$(mktemp "$path.XXXXXX")
  if head -n 1 "$path" | grep -q '^#!'; then
    { head -n 1 "$path"; printf '%s\n' "$line"; tail -n +2 "$path"; } >"$tmp"
  else
    { printf '%s\n' "$line"; cat "$path"; } >"$tmp"
  fi
  chmod --reference="$path" "$tmp"
  mv "$tmp" "$path"
done < <(git ls-files -z)
exit $missing
