#!/usr/bin/env bash
# Builds the ci preset, installs it into a temporary prefix, checks the installed files, and
# starts the installed programs: tlm --version, and the window offscreen for a few seconds.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/ci
[ -f "$build/CMakeCache.txt" ] || cmake --preset ci >/dev/null
gui=0
grep -q '^TLM_GUI:BOOL=ON' "$build/CMakeCache.txt" && gui=1
# Only what is installed; the tests are the test script's business.
targets=(tlm)
[ "$gui" = 1 ] && targets+=(tallowmere tallowmere_manual)
cmake --build --preset ci -j "${TLM_JOBS:-2}" --target "${targets[@]}"

prefix=$(mktemp -d "${TMPDIR:-/tmp}/tallowmere-install.XXXXXX")
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
echo "installed into $prefix"

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

expected=(bin/tlm)
if [ "$gui" = 1 ]; then
  expected+=(
    share/tallowmere/doc.htm
    share/applications/tallowmere.desktop
    share/icons/hicolor/scalable/apps/tallowmere.svg
  )
  for size in 16 32 48 64 128 256; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/tallowmere.png")
  done
else
  echo "TLM_GUI is off in $build: checking the command-line tool only"
fi
for file in "${expected[@]}"; do
  [ -s "$prefix/$file" ] || fail "missing $file"
done
for program in bin/tlm bin/tallowmere; do
  [ ! -e "$prefix/$program" ] || [ -x "$prefix/$program" ] || fail "$program is not executable"
done

# The manual belongs in share/, found from bin/ by the program; not beside the installed program.
[ ! -e "$prefix/bin/doc.htm" ] || fail "bin/doc.htm installed beside the program"

if [ -f "$prefix/share/applications/tallowmere.desktop" ]; then
  desktop="$prefix/share/applications/tallowmere.desktop"
  grep -qx 'Exec=tallowmere' "$desktop" || fail "desktop entry does not start tallowmere"
  grep -qx 'Icon=tallowmere' "$desktop" || fail "desktop entry does not name the tallowmere icon"
  if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$desktop" || fail "desktop entry is not valid"
  fi
fi

version=$("$prefix/bin/tlm" --version) || fail "installed tlm --version failed"
[ "$version" = "tlm 1.01" ] || fail "installed tlm --version printed '$version'"

if [ "$gui" = 1 ] && [ -x "$prefix/bin/tallowmere" ]; then
  # Started from an unrelated folder with its own settings file; it must still be running when
  # timeout ends it (status 124). Any other status is a crash or an early exit.
  status=0
  (cd "$prefix" && TALLOWMERE_SETTINGS="$prefix/tlm.xml" QT_QPA_PLATFORM=offscreen \
     timeout 5 "$prefix/bin/tallowmere") || status=$?
  if [ "$status" = 124 ]; then
    echo "installed tallowmere ran offscreen until stopped"
  else
    fail "installed tallowmere ended with status $status before it was stopped"
  fi
elif [ "$gui" = 1 ]; then
  echo "SKIP: bin/tallowmere is not installed (the window is not built yet), so it was not started"
fi

if [ "$failures" -gt 0 ]; then
  echo "install check: $failures failure(s)" >&2
  exit 1
fi
echo "install check passed"
