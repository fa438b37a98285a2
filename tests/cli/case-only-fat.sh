#!/usr/bin/env bash
# A change of letter case only, on a FAT image mounted through FUSE (as music players' cards
# and exFAT or MTP mounts often are): the names differ to the program but not to the file
# system. Skips (77) where FUSE or the FAT tools are missing.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
tlm=$(realpath "$1")
fat_card

printf 'first file' >"$work/card/track01.mp3"
printf 'second file' >"$work/card/track02.mp3"
sleep 2  # the FAT's times have a resolution of two seconds
printf 'Track01\nTRACK02\n' >"$work/titles.txt"
export XDG_STATE_HOME="$work/state" TALLOWMERE_SETTINGS="$work/state/tlm.xml"

fail() { echo "FAIL: $*"; exit 1; }
names() { (cd "$work/card" && ls -A | sort | tr '\n' ' '); }

dry=$("$tlm" rename --dry-run --titles "$work/titles.txt" "$work/card" 2>&1) || fail "dry run: $dry"
case "$dry" in *"will fail"*) fail "dry run predicts a failure: $dry" ;; esac

out=$("$tlm" rename --titles "$work/titles.txt" "$work/card" 2>&1) || fail "rename: $out"
[ "$(names)" = "TRACK02.mp3 Track01.mp3 " ] || fail "after rename: $(names)"
[ "$(cat "$work/card/Track01.mp3")" = "first file" ] || fail "content of Track01.mp3"
[ "$(cat "$work/card/TRACK02.mp3")" = "second file" ] || fail "content of TRACK02.mp3"

out=$("$tlm" undo "$work/card" 2>&1) || fail "undo: $out"
[ "$(names)" = "track01.mp3 track02.mp3 " ] || fail "after undo: $(names)"
[ "$(cat "$work/card/track01.mp3")" = "first file" ] || fail "content after undo"
echo "case-only renames on FAT: ok"
