#!/usr/bin/env bash
# Peak memory of `tlm undo` refusing a hostile undo record of 100 MB, as a multiple of the
# record's size: one long line of junk after a good start, and well-formed intent lines that
# name files that do not exist.
#   bench/undo_hostile_record.sh [MB]     (TLM=path/to/tlm to measure a tlm already built)
set -euo pipefail
cd "$(dirname "$0")/.."
mb=${1:-100}
tlm=${TLM:-}
if [ -z "$tlm" ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release --target tlm >/dev/null
  tlm=build/release/cli/tlm
fi
work=$(realpath -m build/bench-hostile-record)
rm -rf "$work" && mkdir -p "$work/music"
export TALLOWMERE_SETTINGS="$work/state/tlm.xml" XDG_STATE_HOME="$work/state"
head -c 1000 /dev/zero >"$work/music/a.mp3"
printf 'One\n' >"$work/titles.txt"
# A real run names the folder's record; the record is then replaced.
"$tlm" rename --titles "$work/titles.txt" "$work/music" >/dev/null
record=$(find "$work/state" -name "*.journal" | head -n 1)
start=$(head -n 3 "$record")
for shape in junk intent; do
  python3 - "$record" "$start" "$mb" "$shape" <<'PY'
import sys
path, start, mb, shape = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
size = mb * 1000 * 1000
with open(path, "wb") as out:
    out.write(start.encode() + b"\n")
    if shape == "junk":
        out.write(b"R" * size + b"\n")
    else:
        line, i, written = b"", 0, 0
        while written < size:
            line = b"R %d gone%07d.mp3 new%07d.mp3 2049 %d 1000 1700000000 0 -\n" % (i, i, i, 10**8 + i)
            out.write(line)
            written += len(line)
            i += 1
        out.write(b"intent end\n")
PY
  input=$(stat -c %s "$record")
  cp "$record" "$work/record.copy"
  /usr/bin/time -o "$work/peak" -f %M "$tlm" undo "$work/music" >/dev/null 2>"$work/err" || true
  peak=$(tail -n 1 "$work/peak")
  why=$(head -c 80 "$work/err")
  awk -v c="$shape" -v k="$peak" -v n="$input" -v w="$why" \
    'BEGIN { printf "%-7s peak %7.1f MiB for a %5.1f MiB record: %.2fx the record (%s)\n", c, k / 1024, n / 1048576, k * 1024 / n, w }'
  cp "$work/record.copy" "$record"
done
