#!/usr/bin/env bash
# The man pages render without a warning: groff with all warnings, and mandoc's lint when it is
# there.
# usage: man-pages.sh PAGE...
set -uo pipefail
failures=0
for page in "$@"; do
  report=$(groff -ww -man -Tutf8 -z "$page" 2>&1)
  [ -z "$report" ] || { echo "FAIL: groff on $page:"; echo "$report"; failures=$((failures + 1)); }
  if command -v mandoc >/dev/null; then
    report=$(mandoc -T lint "$page" 2>&1)
    [ -z "$report" ] || { echo "FAIL: mandoc on $page:"; echo "$report"; failures=$((failures + 1)); }
  fi
done
[ "$failures" -eq 0 ] || exit 1
echo "man pages clean: $*"
