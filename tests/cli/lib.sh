# What the script tests share: a scratch home for tlm, failures counted to the end, the
# system's Python, and a FAT image mounted through FUSE. Sourced by the tests, never run.

# A scratch folder, removed at exit, that holds the home, the settings and the undo records.
make_scratch() {
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  export HOME=$scratch XDG_CONFIG_HOME=$scratch/config XDG_STATE_HOME=$scratch/state
  export TALLOWMERE_SETTINGS=$scratch/tlm.xml
}

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
# Ends the test: "NAME: all checks passed" and 0, or 1 after any failure.
finish() {
  [ $failures -eq 0 ] && echo "$1: all checks passed"
  exit $((failures > 0))
}

# The system's Python, where Debian installs mutagen and eyeD3.
python=/usr/bin/python3
[ -x "$python" ] || python=python3

# LeakSanitizer cannot work under ptrace: a sanitized tlm run under strace checks no leaks.
without_leak_check_under_strace() {
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
}

# An 8 MiB FAT image mounted through FUSE at $work/card (as players' cards and exFAT or MTP
# mounts often are), unmounted and removed with $work at exit. Skips the test (77) where FUSE
# or the FAT tools are missing. Without the kernel's attribute cache, every stat shows what the
# FAT stores (times in whole seconds), not the finer time the cache kept from the write.
fat_card() {
  for tool in fusefat mkfs.vfat "$@"; do
    command -v "$tool" >/dev/null || { echo "skip: $tool missing"; exit 77; }
  done
  unmount=$(command -v fusermount3 || command -v fusermount || true)
  [ -n "$unmount" ] && [ -r /dev/fuse ] && [ -w /dev/fuse ] || { echo "skip: no FUSE"; exit 77; }
  work=$(mktemp -d)
  mounted=""
  trap fat_cleanup EXIT
  mkdir "$work/card" "$work/state"
  truncate -s 8M "$work/card.img"
  mkfs.vfat "$work/card.img" >/dev/null
  fat_mount
}
fat_mount() {
  fusefat -o rw+,attr_timeout=0,entry_timeout=0,negative_timeout=0 "$work/card.img" \
    "$work/card" >/dev/null 2>&1 || { echo "skip: mount refused"; exit 77; }
  mounted=yes
}
# The FUSE daemon may still be busy for a moment after the last command: retry.
fat_unmount() {
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    "$unmount" -u "$work/card" 2>/dev/null && { mounted=""; return 0; }
    sleep 0.2
  done
  return 1
}
# Detaches lazily when all else fails, so that the folder is never removed while mounted.
fat_cleanup() {
  if [ -n "$mounted" ] && ! fat_unmount; then "$unmount" -uz "$work/card" 2>/dev/null || true; fi
  rm -rf "$work" 2>/dev/null || true
}
