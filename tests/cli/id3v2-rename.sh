#!/usr/bin/env bash
# tlm rename --tags --id3v2 --track-numbers on MP3 files made by ffmpeg and lame: mutagen reads
# the Unicode texts, the track "n/N" and the frames that were there before, eyeD3 reads the
# ID3v1 track; then tlm undo puts back every file byte for byte. FLAC, Ogg, M4A and JPEG files
# beside an MP3 are renamed but never given ID3 tags (the audio files get their own tag, the JPEG
# none), and still decode. Exits 77 (skipped) without
# ffmpeg or lame; the mutagen and eyeD3 checks are skipped where those modules are missing.
# usage: id3v2-rename.sh TLM
set -uo pipefail
source "$(dirname "$0")/lib.sh"
tlm=$1
command -v ffmpeg >/dev/null && command -v lame >/dev/null || { echo "SKIP: no ffmpeg or lame"; exit 77; }

make_scratch
music=$scratch/music
mkdir -p "$music" "$scratch/before"


sine() { ffmpeg -loglevel error -y -f lavfi -i "sine=frequency=$1:duration=2" "${@:2}"; }
# 1: ID3v2.4 with other frames, as ffmpeg writes it (no room to spare: the tag must grow).
sine 300 -c:a libmp3lame -b:a 64k -id3v2_version 4 -metadata title="Old one" \
  -metadata composer="Ann Composer" -metadata "mood=calm" "$music/01.mp3"
# 2: ID3v2.3 with padding, as lame writes it, and an ID3v1 tag.
sine 400 -f wav "$scratch/in.wav"
lame --quiet -b 64 --add-id3v2 --pad-id3v2-size 2048 --tt "Old two" --ta "Old artist" \
  --tc "old comment" "$scratch/in.wav" "$music/02.mp3"
# 3: no tag at all, as lame writes it without tag options.
lame --quiet -b 64 "$scratch/in.wav" "$music/03.mp3"
# 4: ID3v2.3 without padding, with a picture frame that must survive the move.
ffmpeg -loglevel error -y -f lavfi -i color=c=red:s=8x8 -frames:v 1 "$scratch/cover.png"
sine 600 -i "$scratch/cover.png" -map 0 -map 1 -c:a libmp3lame -b:a 64k -c:v copy \
  -disposition:v attached_pic -id3v2_version 3 -metadata title="Old four" "$music/04.mp3"
cp -p "$music"/*.mp3 "$scratch/before/"

titles=("夜に駆ける" "Ünïcödé Song" "中文标题 with a title longer than thirty characters" "Four")
printf '%s\n' "${titles[@]}" >"$scratch/titles.txt"
if ! "$tlm" rename --tags --id3v2 --track-numbers --artist "アーティスト" --album "Álbum" \
  --year 2024 --comment "note" --titles "$scratch/titles.txt" "$music" >"$scratch/out" 2>&1; then
  fail "tlm rename: $(cat "$scratch/out")"
fi
for i in 0 1 2 3; do
  [ -f "$music/${titles[$i]}.mp3" ] || fail "not renamed: ${titles[$i]}.mp3"
done
# The fourth file's tag had no room for the new texts: it grew, and the audio moved.
before=$(stat -c %s "$scratch/before/04.mp3")
after=$(stat -c %s "$music/${titles[3]}.mp3")
[ "$after" -gt $((before + 128)) ] || fail "the ID3v2 tag of ${titles[3]}.mp3 did not grow"

if "$python" -c 'import mutagen' 2>/dev/null; then
  "$python" - "$music" "${titles[@]}" <<'PY' || fail "mutagen found the tags wrong"
import sys
from mutagen.id3 import ID3
music, titles = sys.argv[1], sys.argv[2:]
bad = 0
def check(what, got, want):
    global bad
    if got != want:
        print(f"  {what}: {got!r}, expected {want!r}")
        bad += 1
for n, title in enumerate(titles, 1):
    tag = ID3(f"{music}/{title}.mp3")
    check(f"{n} title", str(tag["TIT2"]), title)
    check(f"{n} artist", str(tag["TPE1"]), "アーティスト")
    check(f"{n} album", str(tag["TALB"]), "Álbum")
    check(f"{n} track", str(tag["TRCK"]), f"{n}/{len(titles)}")
    check(f"{n} comment", [str(c) for c in tag.getall("COMM") if c.desc == ""], ["note"])
    check(f"{n} version", tag.version[1], 4 if n == 1 else 3)
first = ID3(f"{music}/{titles[0]}.mp3")
check("composer kept", str(first["TCOM"]), "Ann Composer")
check("user text kept", [str(f) for f in first.getall("TXXX") if f.desc.lower() == "mood"], ["calm"])
check("encoder kept", "TSSE" in first, True)
check("picture kept", len(ID3(f"{music}/{titles[3]}.mp3").getall("APIC")), 1)
check("no ID3v2 before", open(f"{music}/../before/03.mp3", "rb").read(3) != b"ID3", True)
sys.exit(1 if bad else 0)
PY
else
  echo "SKIP: mutagen is missing"
fi

if "$python" -c 'import eyed3' 2>/dev/null; then
  "$python" - "$music" "${titles[@]}" <<'PY' || fail "eyeD3 found the ID3v1 tracks wrong"
import sys
import eyed3
import eyed3.id3
eyed3.log.setLevel("ERROR")
music, titles = sys.argv[1], sys.argv[2:]
bad = 0
for n, title in enumerate(titles, 1):
    tag = eyed3.load(f"{music}/{title}.mp3", tag_version=eyed3.id3.ID3_V1).tag
    if tag is None or tag.track_num[0] != n:
        print(f"  {title}: ID3v1 track {None if tag is None else tag.track_num}, expected {n}")
        bad += 1
sys.exit(1 if bad else 0)
PY
else
  echo "SKIP: eyeD3 is missing"
fi

"$tlm" undo "$music" >"$scratch/out" 2>&1 || fail "tlm undo: $(cat "$scratch/out")"
for f in "$scratch"/before/*.mp3; do
  name=$(basename "$f")
  cmp -s "$f" "$music/$name" || fail "$name is not back byte for byte"
done

# Files that are not MPEG audio, listed by the mask beside an MP3: renamed, never given an ID3
# tag, still decoding; the JPEG takes no tag and the JSON says why; undo puts them back.
mixed=$scratch/mixed
mkdir -p "$mixed" "$scratch/mixed-before"
sine 300 -c:a libmp3lame -b:a 64k "$mixed/1.mp3"
sine 400 -c:a flac "$mixed/2.flac"
sine 500 -c:a libvorbis "$mixed/3.ogg" 2>/dev/null || sine 500 -c:a flac "$mixed/3.ogg"
sine 600 -c:a aac "$mixed/4.m4a"
printf '\xff\xd8\xff\xe0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00' >"$mixed/5.jpg"
head -c 400 /dev/zero >>"$mixed/5.jpg"
cp -p "$mixed"/* "$scratch/mixed-before/"
printf '%s\n' One Two Three Four Five >"$scratch/mixed.txt"
others=("Two.flac" "Three.ogg" "Four.m4a" "Five.jpg")
skip="no tag: not an audio format Tallowmere can tag"
mixedRun() {
  "$tlm" rename --mask '*' --tags --id3v2 --artist Someone --titles "$scratch/mixed.txt" "$@" "$mixed"
}
mixedRun --dry-run >"$scratch/out" 2>"$scratch/dry.err" ||
  fail "dry run of the mixed folder: $(cat "$scratch/dry.err")"
mixedRun --dry-run --json >"$scratch/dry.json" 2>&1 || fail "dry run --json of the mixed folder"
mixedRun --json >"$scratch/run.json" 2>"$scratch/err" || fail "run of the mixed folder: $(cat "$scratch/err")"
grep -q '"new":"One.mp3".*"warnings":\[\]' "$scratch/dry.json" || fail "the MP3 is warned of: $(cat "$scratch/dry.json")"
grep -q '"new":"One.mp3".*"tag":"saved"' "$scratch/run.json" || fail "the MP3 was not tagged: $(cat "$scratch/run.json")"
# The preview warns only of the file without a tag of any kind; the others take their own.
grep -qF "tlm rename: warning: Five.jpg: $skip" "$scratch/dry.err" ||
  fail "the dry run does not warn of Five.jpg"
grep -qF '"new":"Five.jpg","status":"rename","reason":null,"warnings":["'"$skip"'"]' \
  "$scratch/dry.json" || fail "the dry run's JSON does not warn of Five.jpg"
for name in Two.flac Three.ogg Four.m4a; do
  ! grep -qF "warning: $name" "$scratch/dry.err" || fail "the dry run warns of $name"
  grep -qF "\"new\":\"$name\",\"status\":\"rename\",\"reason\":null,\"warnings\":[]" \
    "$scratch/dry.json" || fail "the dry run's JSON warns of $name"
done
for name in "${others[@]}"; do
  grep -qF "\"new\":\"$name\",\"status\":\"renamed\"" "$scratch/run.json" || fail "$name was not renamed"
done
grep -F '"new":"Five.jpg"' "$scratch/run.json" |
  grep -qF '"tag":"skipped","tag_reason":"no tag: not an audio format Tallowmere can tag"}' ||
  fail "the run's JSON does not say why Five.jpg was not tagged"
for name in Two.flac Three.ogg Four.m4a; do
  grep -F "\"new\":\"$name\"" "$scratch/run.json" | grep -qF '"tag":"saved"' ||
    fail "$name did not get its own tag"
done
for pair in "2.flac Two.flac" "3.ogg Three.ogg" "4.m4a Four.m4a" "5.jpg Five.jpg"; do
  set -- $pair
  ! cmp -s -n 3 <(printf ID3) "$mixed/$2" || fail "$2 starts with an ID3v2 tag"
  [ "$1" != 5.jpg ] || cmp -s "$scratch/mixed-before/$1" "$mixed/$2" ||
    fail "$2 is not byte for byte as $1 was"
  if [ "$1" != 5.jpg ]; then
    decoded=$(ffmpeg -v error -i "$mixed/$2" -f null - 2>&1) && [ -z "$decoded" ] ||
      fail "$2 does not decode: $decoded"
  fi
done
"$tlm" undo "$mixed" >"$scratch/out" 2>&1 || fail "tlm undo of the mixed folder: $(cat "$scratch/out")"
for f in "$scratch"/mixed-before/*; do
  cmp -s "$f" "$mixed/$(basename "$f")" || fail "$(basename "$f") is not back byte for byte"
done

finish "id3v2 rename and undo"
