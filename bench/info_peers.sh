#!/usr/bin/env bash
# Times `tlm info -r --json` over a generated library of MP3 files, side by side with mediainfo,
# mutagen, mp3info, eyeD3, ffprobe (one process per file) and a floor that only reads the bytes
# the analysis needs, and prints each peer's time as a multiple of tlm's. mp3info and eyeD3 are
# Debian packages that only this benchmark uses (apt-get install mp3info eyed3); a missing one
# is left out.
#   bench/info_peers.sh            2,000 files under build/bench-library (made once, then reused)
#   FILES=500 bench/info_peers.sh  a smaller library
#   MIXED=1 bench/info_peers.sh    a mixed library (build/bench-library-mixed): half MP3, half
#                                  FLAC, Ogg Vorbis, Opus, M4A, WAV and AIFF, each with its own
#                                  tag; tlm reads it with the "All audio files" mask, mutagen
#                                  reads the same fields of every file, and the MP3-only peers
#                                  and the MP3 floor are left out
set -euo pipefail
cd "$(dirname "$0")/.."
count=${FILES:-2000}
build=build/release
library=build/bench-library
results=$build/info_peers
mixed=${MIXED:-}
mask="*.mp3"
mutagen_all=""
pattern=(-name '*.mp3')
if [ -n "$mixed" ]; then
  library=build/bench-library-mixed
  results=$build/info_peers_mixed
  mask="*.mp3;*.flac;*.ogg;*.opus;*.m4a;*.wav;*.aiff"
  mutagen_all="--all"
  pattern=(\( -name '*.mp3' -o -name '*.flac' -o -name '*.ogg' -o -name '*.opus' -o -name '*.m4a'
    -o -name '*.wav' -o -name '*.aiff' \))
fi
python=/usr/bin/python3  # Debian's, which has python3-mutagen

scripts/deps.sh --with-peers
cmake --preset release >/dev/null
cmake --build "$build" -j2 --target tlm bench_ReadFloor >/dev/null
tlm=$build/cli/tlm
floor=$build/bench/bench_ReadFloor

if [ ! -f "$library-sources/complete-$count${mixed:+-mixed}" ]; then
  echo "Generating $count files in $library ..." >&2
  "$python" bench/make_library.py "$library" "$count" ${mixed:+mixed}
fi
mkdir -p "$results"
find "$library" "${pattern[@]}" -print0 | sort -z >"$results/files"
echo "$(tr -cd '\0' <"$results/files" | wc -c) files, $(du -sh "$library" | cut -f1)" >&2

# The fast ones, several runs each after a warm-up (page cache warm for everyone).
fast=(-n tlm "$tlm info -r --json --mask '$mask' $library")
[ -z "$mixed" ] && fast+=(-n floor "$floor $library")
fast+=(-n mutagen "$python bench/mutagen_info.py $mutagen_all $library")
command -v mediainfo >/dev/null && fast+=(-n mediainfo "mediainfo --Output=JSON $library")
hyperfine --warmup 1 --min-runs 5 --export-json "$results/fast.json" "${fast[@]}"
# ffprobe starts one process per file: timed on every tenth file, then scaled to all of them.
"$python" -c 'import sys; f = open(sys.argv[1], "rb").read().split(b"\0")[:-1]; open(sys.argv[2], "wb").write(b"".join(x + b"\0" for x in f[::10]))' \
  "$results/files" "$results/files10"
hyperfine --warmup 1 --runs 3 --export-json "$results/ffprobe.json" \
  -n ffprobe "xargs -0 -n1 ffprobe -v quiet -show_format -show_streams <$results/files10"
# Two more peers over the whole library, three runs each: mp3info (bit rate, sample rate,
# length per file, as few processes as xargs allows) and eyeD3 (one process over the folder).
slow=()
[ -z "$mixed" ] && command -v mp3info >/dev/null &&
  slow+=(-n mp3info "xargs -0 mp3info -p '%f %r %Q %m:%02s\n' <$results/files")
# eyeD3's stats plugin reads every file's tag and audio header without printing each tag.
[ -z "$mixed" ] && command -v eyeD3 >/dev/null &&
  slow+=(-n eyeD3 "env LC_ALL=C.UTF-8 eyeD3 --no-color --no-config -P stats -r $library")
printf '{"results": []}' >"$results/slow.json"
[ ${#slow[@]} -gt 0 ] &&
  hyperfine --warmup 1 --runs 3 -i --export-json "$results/slow.json" "${slow[@]}"

"$python" - "$results/fast.json" "$results/ffprobe.json" "$results/slow.json" "$results/files" \
  "$results/files10" <<'PY'
import json, sys
times, cpu = {}, {}
for path in sys.argv[1:4]:
    for r in json.load(open(path))["results"]:
        times[r["command"]] = r["median"]
        cpu[r["command"]] = r["user"] + r["system"]  # means
count = lambda p: open(p, "rb").read().count(b"\0")
scale = count(sys.argv[4]) / count(sys.argv[5])
times["ffprobe"] *= scale
cpu["ffprobe"] *= scale
tlm = times["tlm"]
print(f"\n{'command':<10} {'median s':>10} {'x tlm':>7} {'cpu s':>9} {'x tlm':>7}"
      "   (ffprobe scaled from every tenth file)")
for name, t in sorted(times.items(), key=lambda kv: kv[1]):
    print(f"{name:<10} {t:>10.3f} {t / tlm:>7.1f} {cpu[name]:>9.3f} {cpu[name] / cpu['tlm']:>7.1f}")
peers = {k: v for k, v in times.items() if k not in ("tlm", "floor")}
fastest = min(peers, key=peers.get)
print(f"\nfastest peer {fastest}: {peers[fastest] / tlm:.1f}x slower than tlm (goal >= 10x)")
print(f"mutagen / tlm: {times['mutagen'] / tlm:.1f} (goal >= 10)")
if "floor" in times:
    print(f"tlm / floor: {tlm / times['floor']:.2f} (goal <= 1.5)")
PY
