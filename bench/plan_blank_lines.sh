#!/usr/bin/env bash
# Peak memory of `tlm plan` (and of `tlm rename --dry-run`) over a titles file of 63 MiB of blank
# lines for a folder of 1,000 files, as a multiple of the titles file's size.
#   bench/plan_blank_lines.sh [MIB]
set -euo pipefail
cd "$(dirname "$0")/.."
mib=${1:-63}
cmake --preset release >/dev/null
cmake --build --preset release --target tlm >/dev/null
work=$(realpath -m build/bench-blank-lines)
rm -rf "$work" && mkdir -p "$work/music"
export TALLOWMERE_SETTINGS="$work/state/tlm.xml" XDG_STATE_HOME="$work/state"
python3 -c 'import sys
for i in range(1000): open("%s/t%04d.mp3" % (sys.argv[1], i), "wb").write(b"\0" * 512)' "$work/music"
head -c $((mib << 20)) /dev/zero | tr '\0' '\n' >"$work/titles.txt"
input=$(stat -c %s "$work/titles.txt")
for command in "plan" "rename --dry-run"; do
  /usr/bin/time -o "$work/peak" -f %M build/release/cli/tlm $command --titles "$work/titles.txt" \
    "$work/music" >/dev/null 2>&1 || true
  peak=$(tail -n 1 "$work/peak")
  awk -v c="tlm $command" -v k="$peak" -v n="$input" \
    'BEGIN { printf "%-22s peak %7.1f MiB for %5.1f MiB of blank lines: %.2fx the input\n", c, k / 1024, n / 1048576, k * 1024 / n }'
done
