#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The completion offers each tool's long options, the values of those that
# take one, and the files each tool reads, in lower and in upper case.
# Usage: bash_completion.sh COMPLETION_FILE
set -uo pipefail
library=/usr/share/bash-completion/bash_completion
[ -r "$library" ] || { echo "bash-completion is not installed"; exit 77; }
# shellcheck source=/dev/null
source "$library"
# shellcheck source=/dev/null
source "$1"
compopt() { :; }  # only bash's own completion run may call it

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cd "$folder" || exit 1
mkdir sub
touch game.z80 GAME.SNA shot.scr tape.tap TAPE.TZX disk.trd disk.SCL 'x.$B' 'y.!C' \
      notes.txt image.png out.sem

# What bash would offer at the end of LINE, sorted, on one line. The words
# are split as bash splits them: "=" is a word of its own.
complete_line() {  # LINE
  local line=${1//=/ = }
  [[ $1 == *= ]] && line=${line% }
  COMP_LINE=$1 COMP_POINT=${#1}
  read -ra COMP_WORDS <<<"$line"
  [[ $line == *' ' ]] && COMP_WORDS+=('')
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _zxtools "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//'
}

status=0
while IFS='|' read -r line expected; do
  actual=$(complete_line "$line")
  [ "$actual" = "$expected" ] || { echo "[$line] offers [$actual], expected [$expected]"; status=1; }
done <<'CASES'
basview |GAME.SNA game.z80 out.sem sub
picview |GAME.SNA TAPE.TZX disk.SCL disk.trd game.z80 out.sem shot.scr sub tape.tap x.$B y.!C
caslst |GAME.SNA TAPE.TZX disk.SCL disk.trd game.z80 out.sem sub tape.tap x.$B y.!C
repacker |GAME.SNA game.z80 out.sem sub
repacker game.z80 |out.sem sub
repacker - |out.sem sub
reelmake |GAME.SNA TAPE.TZX disk.SCL disk.trd game.z80 image.png notes.txt out.sem shot.scr sub tape.tap x.$B y.!C
reelmake notes.txt |sub tape.tap
basview game.z80 |
basview --png x.png |GAME.SNA game.z80 out.sem sub
basview --|--format= --help --png= --version
picview --|--format= --gif= --help --png= --scale= --version
caslst --|--128 --bas --charset= --help --json --version
repacker --|--format= --help --version
reelmake --|--help --version
picview --sc|--scale=
picview --scale |1 2 3 4 5 6 7 8
picview --scale=|1 2 3 4 5 6 7 8
picview --png |image.png sub
picview --png=|image.png sub
picview --format |prg scr sem sna sp szx z80
basview --format=s|sem sna sp szx
caslst --charset=|1252 cp437 utf-8
CASES
exit $status
