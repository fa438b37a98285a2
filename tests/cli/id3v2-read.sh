#!/usr/bin/env bash
# ID3v2.4 texts as common taggers write them: UTF-8 by mid3v2 and ffmpeg, UTF-16BE by eyeD3
# and by mutagen. tlm info --json shows each title, artist and comment, and tlm rename --tags
# warns that players will show the ID3v2 title. Exits 77 (skipped) without ffmpeg, mid3v2 or
# mutagen; the eyeD3 file is left out where eyeD3 is missing.
# usage: id3v2-read.sh TLM
set -uo pipefail
source "$(dirname "$0")/lib.sh"
tlm=$1
command -v ffmpeg >/dev/null && command -v mid3v2 >/dev/null ||
  { echo "SKIP: no ffmpeg or mid3v2"; exit 77; }
"$python" -c 'import mutagen' 2>/dev/null || { echo "SKIP: mutagen is missing"; exit 77; }

make_scratch
music=$scratch/music
mkdir -p "$music"


title="夜に駆ける"
artist="アーティスト"
comment=$'Cafe\u0301 \u2713'
ffmpeg -loglevel error -y -f lavfi -i "sine=frequency=300:duration=1" -c:a libmp3lame -b:a 64k \
  -write_id3v2 0 "$scratch/plain.mp3" || { echo "SKIP: ffmpeg makes no MP3"; exit 77; }

# 1: mid3v2, UTF-8 in ID3v2.4.
cp "$scratch/plain.mp3" "$music/1.mp3"
mid3v2 -t "$title" -a "$artist" --comment "$comment" "$music/1.mp3" >/dev/null ||
  fail "mid3v2 could not tag 1.mp3"
# 2: ffmpeg's own ID3v2.4 tag, UTF-8 (its comment goes into a TXXX frame, which is not read).
ffmpeg -loglevel error -y -i "$scratch/plain.mp3" -c copy -id3v2_version 4 \
  -metadata title="$title" -metadata artist="$artist" -metadata comment="$comment" "$music/2.mp3"
# 3: mutagen, UTF-16BE frames in ID3v2.4, the comment with a description.
cp "$scratch/plain.mp3" "$music/3.mp3"
"$python" - "$music/3.mp3" "$title" "$artist" "$comment" <<'PY' || fail "mutagen could not tag 3.mp3"
import sys
from mutagen.id3 import ID3, TIT2, TPE1, COMM
path, title, artist, comment = sys.argv[1:]
tag = ID3()
tag.add(TIT2(encoding=2, text=title))
tag.add(TPE1(encoding=2, text=artist))
tag.add(COMM(encoding=2, lang="eng", desc="\u0100", text=comment))
tag.save(path, v2_version=4)
PY
# 4: eyeD3 with UTF-16BE.
files=(1 2 3)
if command -v eyeD3 >/dev/null; then
  cp "$scratch/plain.mp3" "$music/4.mp3"
  eyeD3 -Q --to-v2.4 --encoding utf16-be -t "$title" -a "$artist" --add-comment "$comment" \
    "$music/4.mp3" >/dev/null 2>&1 || fail "eyeD3 could not tag 4.mp3"
  files+=(4)
else
  echo "SKIP: eyeD3 is missing"
fi

# What each tagger wrote: the title frame's encoding byte (3 UTF-8, 2 UTF-16BE).
"$python" - "$music" "${files[@]}" <<'PY' || fail "a tagger wrote another encoding than meant"
import sys
from mutagen.id3 import ID3
music, names = sys.argv[1], sys.argv[2:]
want = {"1": 3, "2": 3, "3": 2, "4": 2}
bad = 0
for n in names:
    tag = ID3(f"{music}/{n}.mp3")
    got = (tag.version[1], int(tag["TIT2"].encoding))
    if got != (4, want[n]):
        print(f"  {n}.mp3: ID3v2.{got[0]} encoding {got[1]}, expected 2.4 encoding {want[n]}")
        bad += 1
sys.exit(1 if bad else 0)
PY

for n in "${files[@]}"; do
  "$tlm" info --json "$music/$n.mp3" >"$scratch/info.json" 2>&1 || fail "tlm info $n.mp3"
  want=$comment
  [ "$n" = 2 ] && want=""
  "$python" - "$scratch/info.json" "$n.mp3" "$title" "$artist" "$want" <<'PY' ||
import json, sys
path, name, title, artist, comment = sys.argv[1:]
info = json.load(open(path, encoding="utf-8"))["id3v2"]
bad = 0
for key, want in (("title", title), ("artist", artist), ("comment", comment)):
    if info[key] != want:
        print(f"  {name} {key}: {info[key]!r}, expected {want!r}")
        bad += 1
sys.exit(1 if bad else 0)
PY
    fail "tlm info --json read $n.mp3 wrong"
done

# Without --id3v2 the new names become ID3v1 titles only: each file is warned of.
printf '%s\n' One Two Three Four | head -n ${#files[@]} >"$scratch/titles.txt"
"$tlm" rename --dry-run --tags --titles "$scratch/titles.txt" "$music" >/dev/null \
  2>"$scratch/err" || fail "tlm rename --dry-run: $(cat "$scratch/err")"
warned=$(grep -c "players will show the ID3v2 title" "$scratch/err")
[ "$warned" -eq ${#files[@]} ] || fail "$warned of ${#files[@]} files warned of: $(cat "$scratch/err")"

finish "id3v2 read"
