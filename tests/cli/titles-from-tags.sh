#!/usr/bin/env bash
# tlm rename --titles-from-tags names an album from tags other tools wrote (eyeD3's ID3v2.4,
# mutagen's ID3v2.3 with a disc, ffmpeg's tag, an ID3v1 tag alone), as a tagger would, with the
# preview's marks for a file without a title, and tlm undo takes it back. Exits 77 (skipped)
# without ffmpeg or mutagen; the eyeD3 file is tagged by mutagen where eyeD3 is missing.
# usage: titles-from-tags.sh TLM
set -uo pipefail
source "$(dirname "$0")/lib.sh"
tlm=$1
command -v ffmpeg >/dev/null || { echo "SKIP: no ffmpeg"; exit 77; }
"$python" -c 'import mutagen' 2>/dev/null || { echo "SKIP: mutagen is missing"; exit 77; }

make_scratch
music=$scratch/music
mkdir -p "$music"
ffmpeg -loglevel error -y -f lavfi -i "sine=frequency=300:duration=1" -c:a libmp3lame -b:a 64k \
  -write_id3v2 0 "$scratch/plain.mp3" || { echo "SKIP: ffmpeg makes no MP3"; exit 77; }

for name in a b c d e; do cp "$scratch/plain.mp3" "$music/$name.mp3"; done
# a: eyeD3's ID3v2.4 (UTF-8 where it can), track "1/4".
if command -v eyeD3 >/dev/null; then
  eyeD3 --quiet --no-color -t "Overture: Ünïcode" -n 1 -N 4 "$music/a.mp3" >/dev/null 2>&1 ||
    fail "eyeD3 could not tag a.mp3"
else
  "$python" -c 'import sys; from mutagen.id3 import ID3, TIT2, TRCK
t = ID3(); t.add(TIT2(encoding=3, text="Overture: Ünïcode")); t.add(TRCK(encoding=3, text="1/4"))
t.save(sys.argv[1])' "$music/a.mp3"
fi
# b: mutagen's ID3v2.3, UTF-16, with a disc, and an ID3v1 tag beside it with another title.
"$python" - "$music/b.mp3" <<'PY' || fail "mutagen could not tag b.mp3"
import sys
from mutagen.id3 import ID3, TIT2, TRCK, TPOS
tag = ID3()
tag.add(TIT2(encoding=1, text="Second"))
tag.add(TRCK(encoding=1, text="2"))
tag.add(TPOS(encoding=1, text="1/2"))
tag.save(sys.argv[1], v2_version=3, v1=2)
PY
# c: ffmpeg's own tag.
ffmpeg -loglevel error -y -i "$scratch/plain.mp3" -c copy -id3v2_version 4 \
  -metadata title="Third" -metadata track="3" "$music/c.mp3"
# d: an ID3v1 tag alone (ID3v1.1 track 4).
"$python" - "$music/d.mp3" <<'PY'
import sys
title = b"Fourth".ljust(30, b"\0")
block = b"TAG" + title + bytes(30) + bytes(30) + b"1999" + bytes(28) + b"\0\x04" + b"\xff"
open(sys.argv[1], "ab").write(block)
PY
# e: no tag at all.

out=$("$tlm" plan --titles-from-tags "%track% - %title%" "$music" 2>"$scratch/err")
expected=$'01 - Overture: Ünïcode.mp3\n02 - Second.mp3\n03 - Third.mp3\n04 - Fourth.mp3\n.mp3'
[ "$out" = "$expected" ] || fail "plan gave: $out"
grep -q "e.mp3 -> .mp3: empty name" "$scratch/err" || fail "the file without tags is not reported: $(cat "$scratch/err")"
out=$("$tlm" plan --titles-from-tags "%disc%.%track% %title%" "$music" 2>/dev/null | sed -n 2p)
[ "$out" = "1.02 Second.mp3" ] || fail "the disc gave: $out"

"$tlm" rename --titles-from-tags "%track% - %title%" "$music" >"$scratch/out" 2>&1
for name in "01 - Overture: Ünïcode" "02 - Second" "03 - Third" "04 - Fourth"; do
  [ -f "$music/$name.mp3" ] || fail "no $name.mp3 after the rename: $(cat "$scratch/out")"
done
"$tlm" undo "$music" >/dev/null || fail "undo failed"
[ "$(cd "$music" && ls | tr '\n' ' ')" = "a.mp3 b.mp3 c.mp3 d.mp3 e.mp3 " ] ||
  fail "undo left: $(ls "$music")"

"$tlm" plan --titles-from-tags x --titles /dev/null "$music" >/dev/null 2>&1
[ $? -eq 2 ] || fail "--titles with --titles-from-tags is not a usage error"
finish titles-from-tags
