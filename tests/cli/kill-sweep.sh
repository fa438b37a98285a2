#!/usr/bin/env bash
# Kills tlm at the entry of its writing system calls, one call at a time, while a run writes
# ID3v2 tags that must grow (two small files swapping names, so temporary names are used, and a
# 1.4 MB file), and while undo takes them back (killed once, then again); after the next
# `tlm undo` every file must be byte-identical to the original under its original name, with no
# run left to undo. Every call is swept for the small files; for the big file's many pieces of
# audio, the first and last calls and an even spread in between. A few runs are stopped with
# SIGINT instead. Then the same for a FLAC file and an Ogg Vorbis file whose own tags are
# written, the Ogg comment growing past its page so that every later page is renumbered.
# Exits 77 (skipped) without strace, ptrace, lame, ffmpeg or mutagen.
# usage: kill-sweep.sh TLM
set -uo pipefail
source "$(dirname "$0")/lib.sh"
tlm=$1
command -v strace >/dev/null || { echo "SKIP: no strace"; exit 77; }
strace -f -o /dev/null true 2>/dev/null || { echo "SKIP: ptrace is not permitted"; exit 77; }
command -v ffmpeg >/dev/null && command -v lame >/dev/null || { echo "SKIP: no ffmpeg or lame"; exit 77; }
"$python" -c 'import mutagen' 2>/dev/null || { echo "SKIP: no mutagen"; exit 77; }
fixture="$(dirname "$0")/../support/native_fixture.py"

make_scratch
without_leak_check_under_strace
music=$scratch/music before=$scratch/before
mkdir -p "$music" "$before" "$scratch/config"

wav() { ffmpeg -loglevel error -y -f lavfi -i "sine=frequency=$1:duration=$2" -f wav "$3"; }
wav 300 1 "$scratch/short.wav"
wav 500 90 "$scratch/long.wav"
lame --quiet -b 64 "$scratch/short.wav" "$music/01.mp3"  # no tag at all
lame --quiet -b 64 --add-id3v2 --tt "Old" --ta "Old artist" "$scratch/short.wav" "$music/02.mp3"
lame --quiet -b 128 "$scratch/long.wav" "$music/big.mp3"  # about 1.4 MB, no tag
cp -p "$music"/* "$before/"
printf '%s\n' "02" "01" "Big one" >"$scratch/titles.txt"

rename() {
  "$tlm" rename --tags --id3v2 --artist "Someone with a longer name" --album "An album" \
    --titles "$scratch/titles.txt" "$music" >>"$scratch/log" 2>&1
}
undo() { "$tlm" undo "$music" >>"$scratch/log" 2>&1; }
# The command, killed with the signal at the entry of the n-th call of the system call.
killed() {
  local call=$1 n=$2 signal=$3
  shift 3
  # In a subshell, so that the shell's note of the kill goes to the log too.
  (strace -f -o /dev/null -e "inject=$call:signal=$signal:when=$n" "$@"; exit $?) \
    >>"$scratch/log" 2>&1
  [ $? -ge 128 ] && kills=$((kills + 1))
  tries=$((tries + 1))
}
# Every file as it was, under its name, and no run left to undo.
check() {
  local what=$1 f
  if [ "$(ls -A "$music")" != "$(ls -A "$before")" ]; then
    echo "FAIL: $what: the folder holds $(ls -A "$music" | tr '\n' ' ')"
    exit 1
  fi
  for f in "$before"/*; do
    cmp -s "$f" "$music/${f##*/}" || { echo "FAIL: $what: ${f##*/} differs"; exit 1; }
  done
  if [ -n "$("$tlm" undo --list "$music" 2>/dev/null)" ]; then
    echo "FAIL: $what: a run is left to undo"
    exit 1
  fi
}
# How often each writing call happens in the command, as "call count" lines.
writing=write,pwrite64,renameat2,fallocate,ftruncate,fsync,fdatasync,unlink,unlinkat,link,linkat
counts() {
  strace -f -c -U name,calls -e "trace=$writing" -o "$scratch/counts" "$@" >>"$scratch/log" 2>&1
  awk 'NF == 2 && $1 != "total" && $2 ~ /^[0-9]+$/ { print $1, $2 }' "$scratch/counts"
}
# The call numbers swept for a call made `count` times: all of them when few; else the first
# `head`, the last `tail` and an even spread between.
points() {
  local count=$1 head=$2 tail=$3 spread=8 n
  if [ "$count" -le $((head + tail + spread)) ]; then
    seq 1 "$count"
    return
  fi
  seq 1 "$head"
  for n in $(seq 1 "$spread"); do echo $((head + n * (count - head - tail) / (spread + 1))); done
  seq $((count - tail + 1)) "$count"
}

kills=0 tries=0
# The run: the big file is written first, then the swap.
SECONDS=0
runCounts=$(counts "$tlm" rename --tags --id3v2 --artist "Someone with a longer name" \
  --album "An album" --titles "$scratch/titles.txt" "$music")
[ "$(stat -c %s "$music/Big one.mp3")" -gt $(($(stat -c %s "$before/big.mp3") + 2048)) ] ||
  { echo "FAIL: the big file's tag did not grow"; exit 1; }
undo
check "run and undo"
while read -r call count; do
  for n in $(points "$count" 8 40); do
    killed "$call" "$n" KILL "$tlm" rename --tags --id3v2 --artist "Someone with a longer name" \
      --album "An album" --titles "$scratch/titles.txt" "$music"
    undo
    check "run killed at $call #$n"
  done
done <<<"$runCounts"

# The undo: last rename first, so the swap is taken back before the big file. Killed twice at
# the same call, then finished.
rename
undoCounts=$(counts "$tlm" undo "$music")
check "undo"
while read -r call count; do
  for n in $(points "$count" 32 6); do
    rename
    killed "$call" "$n" KILL "$tlm" undo "$music"
    killed "$call" "$n" KILL "$tlm" undo "$music"
    undo
    check "undo killed at $call #$n, twice"
  done
done <<<"$undoCounts"

# SIGINT: the run stops (at once, or after the file in hand), and one undo takes it back.
for point in renameat2:1 renameat2:3 fallocate:1 fallocate:2 pwrite64:20 pwrite64:1390 write:4; do
  killed "${point%:*}" "${point#*:}" INT "$tlm" rename --tags --id3v2 --artist "Someone" \
    --titles "$scratch/titles.txt" "$music"
  undo
  check "run interrupted at ${point%:*} #${point#*:}"
done

# Files with tags of their own: every call of the run, and of the undo killed twice, is swept.
music=$scratch/native before=$scratch/native-before
mkdir -p "$music" "$before"
"$python" "$fixture" make flac "$music/01.flac"
"$python" "$fixture" make ogg "$music/02.ogg"
cp -p "$music"/* "$before/"
printf '%s\n' "One" "Two" >"$scratch/native-titles.txt"
long=$(printf 'c%.0s' $(seq 70000))
native=(rename --mask '*.flac;*.ogg' --tags --track-numbers --artist "Someone" --comment "$long"
  --titles "$scratch/native-titles.txt" "$music")
nativeCounts=$(counts "$tlm" "${native[@]}")
[ "$(stat -c %s "$music/Two.ogg")" -gt $(($(stat -c %s "$before/02.ogg") + 65536)) ] ||
  { echo "FAIL: the Ogg comment did not grow"; exit 1; }
undo
check "native run and undo"
while read -r call count; do
  for n in $(points "$count" 40 40); do
    killed "$call" "$n" KILL "$tlm" "${native[@]}"
    undo
    check "native run killed at $call #$n"
  done
done <<<"$nativeCounts"
"$tlm" "${native[@]}" >>"$scratch/log" 2>&1
nativeUndoCounts=$(counts "$tlm" undo "$music")
check "native undo"
while read -r call count; do
  for n in $(points "$count" 40 40); do
    "$tlm" "${native[@]}" >>"$scratch/log" 2>&1
    killed "$call" "$n" KILL "$tlm" undo "$music"
    killed "$call" "$n" KILL "$tlm" undo "$music"
    undo
    check "native undo killed at $call #$n, twice"
  done
done <<<"$nativeUndoCounts"

# Most tries must have hit a call; otherwise the sweep tested nothing.
[ $kills -gt $((tries / 2)) ] || { echo "FAIL: only $kills of $tries tries stopped tlm"; exit 1; }
echo "$tries tries in $SECONDS s, $kills stopped tlm: every file was restored byte for byte"
