#!/usr/bin/env bash
# Times `tlm rename` of 10,000 files, as users run it (the undo record included), against a
# bare no-replace rename loop as a whole process, without and with tags, in one hyperfine run
# each. Every timed run starts from a fresh folder of MPEG audio files.
#   bench/rename_vs_loop.sh [COUNT]      (SKIP_DEPS=1: the packages are there, skip the check)
set -euo pipefail
cd "$(dirname "$0")/.."
count=${1:-10000}
[ -n "${SKIP_DEPS:-}" ] || scripts/deps.sh --with-peers
cmake --preset release >/dev/null
cmake --build --preset release --target tlm bench_RenameFloor >/dev/null
work=$(realpath -m build/bench-rename)
mkdir -p "$work"
export TALLOWMERE_SETTINGS="$work/state/tlm.xml"
cat >"$work/reset.sh" <<SH
#!/usr/bin/env bash
rm -rf "$work/music" && mkdir -p "$work/music" && cd "$work/music"
# Ten MPEG-1 Layer III frames (128 kbit/s, 44.1 kHz): files the tag fill takes as audio.
python3 -c 'import sys
audio = (bytes([0xFF, 0xFB, 0x90, 0x64]) + bytes(413)) * 10
for i in range(int(sys.argv[1])): open("t%05d.mp3" % i, "wb").write(audio)' $count
sync
SH
chmod +x "$work/reset.sh"
python3 -c 'import sys
print("".join("Song %d\n" % i for i in range(int(sys.argv[1]))), end="")' "$count" >"$work/titles.txt"
for tags in "" "--tags"; do
  hyperfine -N --runs 10 --prepare "$work/reset.sh" \
    -n "tlm rename $tags" "build/release/cli/tlm rename $tags --titles $work/titles.txt $work/music" \
    -n "renameat2 loop $tags" "build/release/bench/bench_RenameFloor $tags $work/music $count"
done
