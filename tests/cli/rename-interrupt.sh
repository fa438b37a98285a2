#!/usr/bin/env bash
# tlm rename stopped by SIGINT or SIGTERM: the signal comes at the entry of the run's Nth rename
# (strace injects it there), the run finishes that file, renames no other, prints the summary,
# says how far it got and exits 1; tlm undo then puts back every name and byte. Exits 77
# (skipped) where strace is missing or may not trace.
# usage: rename-interrupt.sh TLM
set -uo pipefail
source "$(dirname "$0")/lib.sh"
tlm=$1
command -v strace >/dev/null && strace -o /dev/null true 2>/dev/null ||
  { echo "SKIP: strace is missing or may not trace"; exit 77; }

make_scratch
without_leak_check_under_strace


count=200
mkdir -p "$scratch/before"
for i in $(seq -w 1 $count); do
  head -c $((300 + 10#$i)) /dev/urandom >"$scratch/before/$i.mp3"
  echo "Title $i"
done >"$scratch/titles.txt"

# One run, stopped by SIGNAL at the entry of rename number AT; the options come last.
check() {
  local signal=$1 at=$2
  shift 2
  local music=$scratch/music-$signal
  rm -rf "$music"
  cp -a "$scratch/before" "$music"
  strace -f -o /dev/null -e trace=renameat2 -e inject=renameat2:signal="$signal":when="$at" \
    "$tlm" rename "$@" --titles "$scratch/titles.txt" "$music" >"$scratch/out" 2>"$scratch/err"
  local status=$?
  [ $status -eq 1 ] || fail "$signal: exit status $status, expected 1"
  local renamed
  renamed=$(find "$music" -name 'Title *.mp3' | wc -l)
  [ "$renamed" -ge 1 ] && [ "$renamed" -lt $count ] ||
    fail "$signal: $renamed of $count files renamed, expected a part"
  local message="tlm rename: interrupted: $renamed of $count files renamed"
  message+="; tlm undo $music takes the run back"
  [ "$(cat "$scratch/err")" = "$message" ] ||
    fail "$signal: stderr is \"$(cat "$scratch/err")\", expected \"$message\""
  if [ "${1:-}" = --json ]; then
    local stopped
    stopped=$(grep -c '"reason":"the run was interrupted"' "$scratch/out")
    [ "$stopped" -eq $((count - renamed)) ] ||
      fail "$signal: $stopped entries say the run was interrupted, expected $((count - renamed))"
    grep -q "{\"summary\":{\"processed\":$count,\"renamed\":$renamed,\"files\":$count,\"titles\":$count}}" \
      "$scratch/out" ||
      fail "$signal: no JSON summary of $renamed renamed"
  else
    local summary
    summary=$(printf 'Files processed: %s\nFiles renamed: %s' $count "$renamed")
    [ "$(cat "$scratch/out")" = "$summary" ] ||
      fail "$signal: summary is \"$(cat "$scratch/out")\""
  fi
  "$tlm" undo "$music" >"$scratch/out" 2>&1 || fail "$signal: tlm undo: $(cat "$scratch/out")"
  diff -r "$scratch/before" "$music" >/dev/null ||
    fail "$signal: tlm undo did not put back every file"
}

check INT 37
check TERM 5 --json

finish "rename interrupt"
