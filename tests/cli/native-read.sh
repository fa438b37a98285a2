#!/usr/bin/env bash
# The formats with a tag of their own, made by ffmpeg: tlm info --json gives each one's format,
# a duration within 0.05 s of ffprobe's and the same sample rate and channels; the text blocks
# show the native rows; the "All audio files" mask lists them all; and the duration check flags
# a shifted list of FLAC and of M4A files. Exits 77 (skipped) without ffmpeg and ffprobe.
# usage: native-read.sh TLM
set -uo pipefail
source "$(dirname "$0")/lib.sh"
tlm=$1
command -v ffmpeg >/dev/null && command -v ffprobe >/dev/null ||
  { echo "SKIP: no ffmpeg or ffprobe"; exit 77; }

make_scratch
music=$scratch/music
mkdir -p "$music"
all="*.mp3;*.flac;*.ogg;*.opus;*.m4a;*.wav;*.aiff"

# tone SECONDS RATE CHANNELS OUT [ffmpeg output options]
tone() {
  local seconds=$1 rate=$2 channels=$3 out=$4
  shift 4
  ffmpeg -loglevel error -y -f lavfi -i "sine=frequency=500:duration=$seconds:sample_rate=$rate" \
    -ac "$channels" -metadata title="Old title" "$@" "$out" </dev/null || fail "ffmpeg made no $out"
}
tone 3.21 44100 2 "$music/a.flac"
tone 2.5 48000 1 "$music/b.ogg" -c:a libvorbis
tone 4.02 48000 2 "$music/c.opus" -c:a libopus
tone 1.7 22050 2 "$music/d.m4a" -c:a aac
tone 2.25 44100 2 "$music/e.m4a" -c:a alac
tone 1.5 8000 1 "$music/f.wav"
tone 2 32000 2 "$music/g.aiff" -write_id3v2 1
tone 2 44100 2 "$music/h.mp3" -c:a libmp3lame -b:a 128k
printf '\xff\xd8\xff\xe0 not audio' >"$music/i.jpg"

"$tlm" ls --mask "$all" "$music" >"$scratch/ls" || fail "tlm ls with the audio mask"
[ "$(tr '\n' ' ' <"$scratch/ls")" = "a.flac b.ogg c.opus d.m4a e.m4a f.wav g.aiff h.mp3 " ] ||
  fail "the audio mask lists: $(cat "$scratch/ls")"

"$tlm" info --json --mask "$all" "$music" >"$scratch/info.json" || fail "tlm info --json failed"
while read -r name format; do
  line=$(grep -F "\"file\":\"$music/$name\"" "$scratch/info.json")
  [ -n "$line" ] || { fail "no JSON line for $name"; continue; }
  probe=$(ffprobe -v error -select_streams a:0 -show_entries format=duration:stream=sample_rate,channels \
    -of default=noprint_wrappers=1 "$music/$name")
  "$python" - "$line" "$probe" "$format" <<'PY' || fail "$name: $line // $probe"
import json, sys
info = json.loads(sys.argv[1])
probe = dict(l.split("=", 1) for l in sys.argv[2].splitlines())
assert info["ok"] and info["format"] == sys.argv[3], info["format"]
assert abs(info["duration"] - float(probe["duration"])) <= 0.05, (info["duration"], probe["duration"])
assert info["sample_rate"] == int(probe["sample_rate"]), info["sample_rate"]
assert info["channels"] == int(probe["channels"]), info["channels"]
PY
done <<'LIST'
a.flac FLAC
b.ogg Ogg Vorbis
c.opus Opus
d.m4a MP4
e.m4a MP4
f.wav WAV
g.aiff AIFF
h.mp3 MPEG
LIST
grep -qF '"file":"'"$music"'/a.flac",' "$scratch/info.json" &&
  grep -F '/a.flac"' "$scratch/info.json" | grep -qF '"codec":"FLAC","channels":2,"bits_per_sample":16,"tag":{"title":"Old title"' ||
  fail "the FLAC file's codec, bits and tag: $(grep -F a.flac "$scratch/info.json")"

"$tlm" info "$music/a.flac" "$music/d.m4a" >"$scratch/info.txt" || fail "tlm info failed"
expected="File: $music/a.flac
Format: FLAC
Duration: 0:03
Bit rate: $(grep -F '/a.flac"' "$scratch/info.json" | sed 's/.*"bit_rate":\([0-9]*\).*/\1/') kbit/s
Sample rate: 44100 hz
Channels: 2
Bits per sample: 16

File: $music/d.m4a
Format: MP4 (AAC)
Duration: 0:02
Bit rate: $(grep -F '/d.m4a"' "$scratch/info.json" | sed 's/.*"bit_rate":\([0-9]*\).*/\1/') kbit/s
Sample rate: 22050 hz
Channels: 2"
[ "$(cat "$scratch/info.txt")" = "$expected" ] || fail "text blocks: $(cat "$scratch/info.txt")"

# The duration check on FLAC and M4A: a list shifted by one line is flagged on every file
# whose listed duration is more than 3 seconds off; the list in order is not.
for kind in flac m4a; do
  folder=$scratch/check-$kind
  mkdir -p "$folder"
  options=()
  [ $kind = m4a ] && options=(-c:a aac)
  seconds=(10 20 30)
  for i in 0 1 2; do tone "${seconds[$i]}" 8000 1 "$folder/$i.$kind" "${options[@]}"; done
  printf '%s\n' "1. One (0:10)" "2. Two (0:20)" "3. Three (0:30)" >"$scratch/in-order.txt"
  printf '%s\n' "1. One (0:20)" "2. Two (0:30)" "3. Three (0:10)" >"$scratch/shifted.txt"
  "$tlm" plan --mask "*.$kind" --clean-titles --json --titles "$scratch/in-order.txt" "$folder" \
    >"$scratch/plan" || fail "tlm plan on $kind"
  ! grep -q "duration differs" "$scratch/plan" || fail "$kind in order is flagged: $(cat "$scratch/plan")"
  "$tlm" plan --mask "*.$kind" --clean-titles --json --titles "$scratch/shifted.txt" "$folder" \
    >"$scratch/plan" || fail "tlm plan on shifted $kind"
  [ "$(grep -c "duration differs" "$scratch/plan")" = 3 ] ||
    fail "shifted $kind is not flagged on every line: $(cat "$scratch/plan")"
  grep -qF '"new":"Three.'$kind'","status":"rename","reason":null,"warnings":["duration differs: 0:10 in the list, 0:30 in the file"]' \
    "$scratch/plan" || fail "the shifted $kind's warning: $(cat "$scratch/plan")"
done

finish "native formats read"
