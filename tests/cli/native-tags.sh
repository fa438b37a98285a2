#!/usr/bin/env bash
# tlm rename --tags --track-numbers on a mixed folder: an MP3 and FLAC, Ogg Vorbis, Opus, AAC and
# ALAC in M4A, WAV and AIFF files made at test time with old texts, a genre and a cover. Mutagen
# reads the new texts and track from each file's own tag and finds every other field and the
# picture as they were; every file decodes; a JPEG is renamed and said to take no tag; tlm undo
# puts back every byte. Exits 77 (skipped) without ffmpeg, lame or mutagen.
# usage: native-tags.sh TLM
set -uo pipefail
source "$(dirname "$0")/lib.sh"
tlm=$1
command -v ffmpeg >/dev/null && command -v lame >/dev/null || { echo "SKIP: no ffmpeg or lame"; exit 77; }
"$python" -c 'import mutagen' 2>/dev/null || { echo "SKIP: no mutagen"; exit 77; }
fixture="$(dirname "$0")/../support/native_fixture.py"

make_scratch
music=$scratch/music before=$scratch/before
mkdir -p "$music" "$before" "$scratch/read"
ffmpeg -loglevel error -f lavfi -i sine=frequency=300:duration=1 -c:a libmp3lame -b:a 64k "$music/01.mp3"
files=(02.flac 03.ogg 04.opus 05.m4a 06.m4a 07.wav 08.aiff)
kinds=(flac ogg opus m4a alac wav aiff)
for i in "${!files[@]}"; do
  "$python" "$fixture" make "${kinds[$i]}" "$music/${files[$i]}" || fail "no ${kinds[$i]} fixture"
  "$python" "$fixture" read "$music/${files[$i]}" >"$scratch/read/${files[$i]}.before"
done
printf '\xff\xd8\xff\xe0\x00\x10JFIF\x00' >"$music/09.jpg"
head -c 400 /dev/zero >>"$music/09.jpg"
cp -p "$music"/* "$before/"

titles=(One "Twö" Three Four Five Six Seven Eight Nine)
printf '%s\n' "${titles[@]}" >"$scratch/titles.txt"
"$tlm" rename --mask '*' --tags --track-numbers --artist "Ärtist" --album "Album" --year 2024 \
  --comment "note" --titles "$scratch/titles.txt" "$music" >"$scratch/out" 2>"$scratch/err" ||
  fail "tlm rename: $(cat "$scratch/err")"
grep -qxF "tlm rename: Nine.jpg: no tag: not an audio format Tallowmere can tag" "$scratch/err" ||
  fail "the JPEG is not said to take no tag: $(cat "$scratch/err")"
[ "$(grep -c . "$scratch/err")" -eq 1 ] || fail "other files were reported: $(cat "$scratch/err")"

for i in "${!files[@]}"; do
  old=${files[$i]} n=$((i + 2))
  new="${titles[$((n - 1))]}.${old##*.}"
  [ -f "$music/$new" ] || { fail "not renamed: $new"; continue; }
  ! cmp -s -n 3 <(printf ID3) "$music/$new" || fail "$new starts with an ID3v2 tag"
  decoded=$(ffmpeg -v error -i "$music/$new" -f null - 2>&1) && [ -z "$decoded" ] ||
    fail "$new does not decode: $decoded"
  "$python" "$fixture" read "$music/$new" >"$scratch/read/$old.after"
  "$python" - "$scratch/read/$old.before" "$scratch/read/$old.after" "${titles[$((n - 1))]}" "$n" \
    <<'PY' || fail "mutagen found the tag of $new wrong"
import json, sys
before, after = (json.load(open(p)) for p in sys.argv[1:3])
title, n = sys.argv[3], sys.argv[4]
want = {"title": [title], "artist": ["Ärtist"], "album": ["Album"], "date": ["2024"],
        "comment": ["note"]}
if after["type"] in ("FLAC", "OggVorbis", "OggOpus"):
    want.update(tracknumber=[n], tracktotal=["9"])
elif after["type"] == "MP4":
    want.update(track=[[int(n), 9]])
else:
    want.update(track=[f"{n}/9"])
for key in ("genre", "pictures", "encoder", "version"):
    want[key] = before.get(key)
bad = [f"  {key}: {after.get(key)!r}, expected {value!r}" for key, value in want.items()
       if after.get(key) != value]
bad += [f"  {key} lost" for key in before["keys"] if key not in after["keys"]]
print("\n".join(bad)) if bad else None
sys.exit(1 if bad or not before["pictures"] else 0)
PY
done

"$tlm" undo "$music" >"$scratch/out" 2>&1 || fail "tlm undo: $(cat "$scratch/out")"
[ "$(ls "$music")" = "$(ls "$before")" ] || fail "the names are not back: $(ls "$music" | tr '\n' ' ')"
for f in "$before"/*; do
  cmp -s "$f" "$music/${f##*/}" || fail "${f##*/} is not back byte for byte"
done

finish "native tags and undo"
