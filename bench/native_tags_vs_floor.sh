#!/usr/bin/env bash
# Times `tlm rename --tags` of 1,000 small FLAC files, as users run it (the undo record included),
# against the floor of writing the same bytes: a loop that opens each file, renames it, writes at
# the same place the region tlm's tag write changes (the regions taken from a run of tlm before)
# and syncs it, as the tag write does. Every timed run starts from a fresh folder.
#   bench/native_tags_vs_floor.sh [COUNT]     TLM=path/to/tlm to time a build of your own
set -euo pipefail
cd "$(dirname "$0")/.."
count=${1:-1000}
tlm=${TLM:-build/release/cli/tlm}
if [ -z "${TLM:-}" ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release --target tlm >/dev/null
fi
tlm=$(realpath "$tlm")
work=$(realpath -m build/bench-native)
rm -rf "$work" && mkdir -p "$work"
export TALLOWMERE_SETTINGS="$work/state/tlm.xml" XDG_STATE_HOME="$work/state" HOME="$work"
python=/usr/bin/python3

# A quarter of a second of FLAC with texts and a cover, as a ripper leaves it.
ffmpeg -loglevel error -f lavfi -i color=c=red:s=32x32 -frames:v 1 "$work/cover.png"
ffmpeg -loglevel error -f lavfi -i "sine=frequency=440:duration=0.25" -i "$work/cover.png" \
  -map 0 -map 1 -c:a flac -c:v copy -disposition:v attached_pic -metadata title=Old \
  -metadata artist=Someone "$work/one.flac"
cat >"$work/reset.sh" <<SH
#!/usr/bin/env bash
rm -rf "$work/music" && mkdir -p "$work/music"
for i in \$(seq -f %04g 0 $((count - 1))); do cp "$work/one.flac" "$work/music/t\$i.flac"; done
sync
SH
chmod +x "$work/reset.sh"
seq -f "Song %g" 0 $((count - 1)) >"$work/titles.txt"
run=("$tlm" rename --mask "*.flac" --tags --artist "An artist" --album "An album" --year 2024
  --titles "$work/titles.txt" "$work/music")

# The region each file's tag write changed, from one run of tlm.
"$work/reset.sh"
"${run[@]}" >/dev/null
"$python" - "$work" "$count" <<'PY'
import pickle, sys
work, count = sys.argv[1], int(sys.argv[2])
old = open(f"{work}/one.flac", "rb").read()
regions = []
for i in range(count):
    new = open(f"{work}/music/Song {i}.flac", "rb").read()
    first = next(k for k in range(min(len(old), len(new))) if old[k] != new[k])
    end = len(new)
    if len(new) == len(old):
        while new[end - 1] == old[end - 1]:
            end -= 1
    regions.append((first, new[first:end], len(new)))
pickle.dump(regions, open(f"{work}/regions", "wb"))
PY
cat >"$work/floor.py" <<'PY'
import os, pickle, sys
work = sys.argv[1]
music = f"{work}/music"
for i, (offset, data, length) in enumerate(pickle.load(open(f"{work}/regions", "rb"))):
    fd = os.open(f"{music}/t{i:04d}.flac", os.O_RDWR)
    os.rename(f"{music}/t{i:04d}.flac", f"{music}/Song {i}.flac")
    os.pwrite(fd, data, offset)
    os.ftruncate(fd, length)
    os.fdatasync(fd)
    os.close(fd)
PY

hyperfine -N --runs 15 --prepare "$work/reset.sh" \
  -n "tlm rename --tags" "${run[*]@Q}" \
  -n "write loop" "$python $work/floor.py $work"
