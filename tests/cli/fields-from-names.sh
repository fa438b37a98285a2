#!/usr/bin/env bash
# tlm rename --tags --fields-from-names "%artist% - %title%" writes each file's artist and title
# from its new name (an MP3 with --id3v2, a FLAC file); a name that does not match is warned of
# and gets the typed fields only; tlm plan --json warns of it too; a pattern without a field is a
# usage error. Mutagen reads the tags back; tlm undo puts back every byte. Exits 77 (skipped)
# without ffmpeg, lame or mutagen.
# usage: fields-from-names.sh TLM
set -uo pipefail
source "$(dirname "$0")/lib.sh"
tlm=$1
command -v ffmpeg >/dev/null && command -v lame >/dev/null || { echo "SKIP: no ffmpeg or lame"; exit 77; }
"$python" -c 'import mutagen' 2>/dev/null || { echo "SKIP: no mutagen"; exit 77; }

make_scratch
music=$scratch/music
mkdir -p "$music"
ffmpeg -loglevel error -f lavfi -i sine=frequency=300:duration=1 -f wav - |
  lame --quiet -b 64 - "$music/1.mp3" || fail "no MP3"
ffmpeg -loglevel error -f lavfi -i sine=frequency=300:duration=1 "$music/2.flac" || fail "no FLAC"
cp "$music/1.mp3" "$music/3.mp3"
printf '%s\n' "Ärtist - Song - Take 2" "Band - Tune" "No separator" >"$scratch/titles.txt"
mkdir -p "$scratch/before" && cp -p "$music"/* "$scratch/before/"

out=$("$tlm" plan --json --mask '*' --fields-from-names "%artist% - %title%" \
  --titles "$scratch/titles.txt" "$music" 2>/dev/null | grep 'name does not match')
[ "$(grep -c . <<<"$out")" -eq 1 ] &&
  grep -qF '"new":"No separator.mp3"' <<<"$out" &&
  grep -qF '"warnings":["name does not match %artist% - %title%"]' <<<"$out" ||
  fail "tlm plan --json warned: $out"

"$tlm" rename --mask '*' --tags --id3v2 --artist Typed --album Album \
  --fields-from-names "%artist% - %title%" --titles "$scratch/titles.txt" "$music" \
  >"$scratch/out" 2>"$scratch/err" || fail "tlm rename: $(cat "$scratch/err")"
grep -qxF "tlm rename: warning: No separator.mp3: name does not match %artist% - %title%" \
  "$scratch/err" || fail "the name that does not match is not warned of: $(cat "$scratch/err")"

read_tags() {
  "$python" - "$1" <<'PY'
import sys, mutagen
f = mutagen.File(sys.argv[1], easy=True)
print("|".join(f.get(k, [""])[0] for k in ("artist", "title", "album")))
PY
}
while IFS='=' read -r file expected; do
  got=$(read_tags "$music/$file") || { fail "mutagen cannot read $file"; continue; }
  [ "$got" = "$expected" ] || fail "$file holds $got, not $expected"
done <<'ROWS'
Ärtist - Song - Take 2.mp3=Ärtist|Song - Take 2|Album
Band - Tune.flac=Band|Tune|Album
No separator.mp3=Typed|No separator|Album
ROWS

"$tlm" undo "$music" >/dev/null || fail "undo failed"
[ "$(cd "$music" && ls | tr '\n' ' ')" = "1.mp3 2.flac 3.mp3 " ] || fail "undo left: $(ls "$music")"
for file in 1.mp3 2.flac 3.mp3; do
  cmp -s "$music/$file" "$scratch/before/$file" || fail "undo did not restore every byte of $file"
done

for words in "--tags --fields-from-names Title" "--fields-from-names %title%"; do
  # shellcheck disable=SC2086
  "$tlm" rename --dry-run $words --titles "$scratch/titles.txt" "$music" >/dev/null 2>&1
  [ $? -eq 2 ] || fail "rename $words is no usage error"
done
finish fields-from-names
