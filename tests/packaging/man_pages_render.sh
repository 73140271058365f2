#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every man page renders with groff's man macros without a single warning
# (groff's exit status does not tell: its warnings are read off stderr).
# Usage: man_pages_render.sh PAGE...
set -uo pipefail
command -v groff >/dev/null || { echo "groff is not installed"; exit 77; }
[ $# -eq 5 ] || { echo "expected five pages, got $#"; exit 1; }
status=0
for page in "$@"; do
  warnings=$(groff -man -ww -z "$page" 2>&1 >/dev/null)
  if [ -n "$warnings" ]; then
    echo "$page:"; echo "$warnings"; status=1
  fi
  # The page names its own tool in its header and NAME section.
  tool=$(basename "$page" .1)
  grep -q "^\.TH ${tool^^} 1 " "$page" || { echo "$page: no .TH ${tool^^} 1"; status=1; }
  grep -q "^$tool \\\\- " "$page" || { echo "$page: no NAME line for $tool"; status=1; }
done
exit $status
