#!/usr/bin/env bash
# A change of letter case only, on a FAT image mounted through FUSE (as music players' cards
# and exFAT or MTP mounts often are): the names differ to the program but not to the file
# system. Skips (77) where FUSE or the FAT tools are missing.
set -euo pipefail
tlm=$(realpath "$1")
for tool in fusefat mkfs.vfat; do
  command -v "$tool" >/dev/null || { echo "skip: $tool missing"; exit 77; }
done
unmount=$(command -v fusermount3 || command -v fusermount || true)
[ -n "$unmount" ] && [ -r /dev/fuse ] && [ -w /dev/fuse ] || { echo "skip: no FUSE"; exit 77; }

work=$(mktemp -d)
mounted=""
# The FUSE daemon may still be busy for a moment after the last command: retry, then detach
# lazily, so that the folder is never removed while the image is mounted on it.
cleanup() {
  if [ -n "$mounted" ]; then
    for _ in 1 2 3 4 5 6 7 8 9 10; do
      "$unmount" -u "$work/card" 2>/dev/null && break
      sleep 0.2
    done
    mountpoint -q "$work/card" && { "$unmount" -uz "$work/card" 2>/dev/null || true; }
  fi
  rm -rf "$work" 2>/dev/null || true
}
trap cleanup EXIT
mkdir "$work/card" "$work/state"
truncate -s 8M "$work/card.img"
mkfs.vfat "$work/card.img" >/dev/null
# Without the kernel's attribute cache, every stat shows what the FAT stores (times in whole
# seconds), not the finer time the cache kept from the write.
fusefat -o rw+,attr_timeout=0,entry_timeout=0,negative_timeout=0 "$work/card.img" "$work/card" \
  >/dev/null 2>&1 || { echo "skip: mount refused"; exit 77; }
mounted=yes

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
