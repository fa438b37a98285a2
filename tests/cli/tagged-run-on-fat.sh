#!/usr/bin/env bash
# A tagged run and its undo on a FAT image mounted through FUSE, with long names becoming short
# ones, short ones long, and changes of letter case only: fsck.vfat finds the file system clean
# after each, and undo puts back every byte. Skips (77) where FUSE or the FAT tools are missing.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
tlm=$(realpath "$1")
fat_card fsck.vfat
fail() { echo "FAIL: $*"; exit 1; }
# fsck.vfat -n reads the image while it is not mounted; it exits 0 for a clean file system.
check_clean() {
  sync
  fat_unmount || fail "cannot unmount"
  fsck.vfat -n "$work/card.img" >"$work/fsck" 2>&1 || fail "fsck.vfat after $1: $(cat "$work/fsck")"
  fat_mount
}

mkdir "$work/before"
names=("A much longer file name.mp3" "Another long name here.mp3" track01.mp3 track02.mp3
  track03.mp3 track04.mp3)
# Eight MPEG 1 Layer III frames (128 kbit/s, 44.1 kHz, 417 bytes), then bytes of its own.
for name in "${names[@]}"; do
  { for _ in 1 2 3 4 5 6 7 8; do printf '\xff\xfb\x90\x64'; head -c 413 /dev/zero; done
    head -c 100 /dev/urandom; } >"$work/before/$name"
  cp "$work/before/$name" "$work/card/$name"
done
sleep 2  # the FAT's times have a resolution of two seconds
printf '%s\n' short1 short2 "A long title for track one" TRACK02 Track03 \
  "track04 with a long name" >"$work/titles.txt"
export XDG_STATE_HOME="$work/state" TALLOWMERE_SETTINGS="$work/state/tlm.xml"

out=$("$tlm" rename --tags --artist Artist --titles "$work/titles.txt" "$work/card" 2>&1) ||
  fail "rename: $out"
for name in short1 short2 "A long title for track one" TRACK02 Track03 "track04 with a long name"; do
  [ -f "$work/card/$name.mp3" ] || fail "not renamed to $name.mp3: $(ls "$work/card")"
  [ "$(tail -c 128 "$work/card/$name.mp3" | head -c 3)" = TAG ] || fail "no tag in $name.mp3"
done
check_clean "the run"

out=$("$tlm" undo "$work/card" 2>&1) || fail "undo: $out"
for name in "${names[@]}"; do
  cmp -s "$work/before/$name" "$work/card/$name" || fail "$name is not back byte for byte"
done
check_clean "undo"
echo "tagged run on FAT: ok"
