#!/usr/bin/env bash
# Drives the real window under Xvfb with a window manager, as a user would: Tab leaves the
# titles box, the first start at a 2x scale lies wholly on a 1920x1080 screen, Ctrl+Q ends the
# program with its settings written, the keyboard is back in the window once the summary box is
# closed by Return, and a second Ctrl+R after a rename changes nothing. Skips (and succeeds) where Xvfb, openbox, xdotool or
# xprop is missing (Debian: xvfb openbox xdotool x11-utils).
# Usage: scripts/xvfb-check.sh [path/to/tallowmere]
set -euo pipefail
cd "$(dirname "$0")/.."
program="$(realpath "${1:-build/ci/ui/tallowmere}")"
for tool in Xvfb openbox xdotool xprop; do
  if ! command -v "$tool" >/dev/null; then
    echo "xvfb-check: skipped, $tool is missing" >&2
    exit 0
  fi
done

work="$(mktemp -d)"
xvfb="" wm="" app=""
cleanup() {
  for pid in "$app" "$wm" "$xvfb"; do
    [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
openbox >"$work/openbox.log" 2>&1 &
wm=$!
sleep 1

failures=0
fail() {
  echo "xvfb-check: FAILED: $*" >&2
  failures=$((failures + 1))
}

# Starts the program with its own settings file and home; sets app and window.
start() {
  local name="$1"
  shift
  mkdir -p "$work/$name/Music"
  env HOME="$work/$name/Music" TALLOWMERE_SETTINGS="$work/$name/tlm.xml" QT_QPA_PLATFORM=xcb \
    "$@" "$program" >"$work/$name/out.log" 2>&1 &
  app=$!
  window="$(timeout 10 xdotool search --sync --onlyvisible --pid "$app" --name 'Tallowmere 1.01' |
    head -1)"
  [ -n "$window" ] || { fail "$name: no window"; return 1; }
  sleep 1.5  # the window manager frames the window; the program fits it once framed
  xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
}

# Waits for the program to end by itself; true when it did.
ended() {
  for _ in $(seq 50); do
    kill -0 "$app" 2>/dev/null || { wait "$app" || true; app=""; return 0; }
    sleep 0.1
  done
  return 1
}

# 1. First start at 2x on 1920x1080: the window with its frame lies on the screen.
if start scaled QT_SCALE_FACTOR=2; then
  eval "$(xdotool getwindowgeometry --shell "$window")"
  read -r left right top bottom < <(xprop -id "$window" _NET_FRAME_EXTENTS |
    sed 's/.*= //; s/,//g')
  frame_left=$((X - left)) frame_top=$((Y - top))
  frame_right=$((X + WIDTH + right)) frame_bottom=$((Y + HEIGHT + bottom))
  if [ "$frame_left" -lt 0 ] || [ "$frame_top" -lt 0 ] || [ "$frame_right" -gt 1920 ] ||
    [ "$frame_bottom" -gt 1080 ]; then
    fail "2x first start reaches off the screen: $frame_left,$frame_top to $frame_right,$frame_bottom"
  else
    echo "xvfb-check: 2x first start on screen: $frame_left,$frame_top to $frame_right,$frame_bottom"
  fi
  # 3. Ctrl+Q ends the program as Exit does: the settings file is written.
  xdotool key --clearmodifiers ctrl+q
  if ended; then
    [ -s "$work/scaled/tlm.xml" ] || fail "Ctrl+Q: no settings written"
    echo "xvfb-check: Ctrl+Q ended the program"
  else
    fail "Ctrl+Q did not end the program"
  fi
fi

# 2. A, Tab, B in the titles box gives one title: Rename renames only the first file, to A.
mkdir -p "$work/titles/Music"
printf 'x' >"$work/titles/Music/1.mp3"
printf 'y' >"$work/titles/Music/2.mp3"
if start titles; then
  eval "$(xdotool getwindowgeometry --shell "$window")"
  xdotool mousemove --window "$window" $((WIDTH / 2)) $((HEIGHT / 2)) click 1
  xdotool type A
  xdotool key Tab
  xdotool type B
  xdotool key --clearmodifiers ctrl+r
  summary="$(timeout 10 xdotool search --sync --onlyvisible --name 'Done!' | head -1)"
  if [ -n "$summary" ]; then
    xdotool windowactivate --sync "$summary" >/dev/null 2>&1 || true
    xdotool key Return
  else
    fail "A, Tab, B: no summary box"
  fi
  sleep 0.5
  xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
  names="$(cd "$work/titles/Music" && ls | tr '\n' ' ')"
  if [ "$names" = "2.mp3 A.mp3 " ]; then
    echo "xvfb-check: A, Tab, B left one title"
  else
    fail "A, Tab, B: the folder holds: $names"
  fi
  xdotool key --clearmodifiers ctrl+q
  ended || fail "Ctrl+Q did not end the program"
fi

# Closes the summary box by Return; true when one showed.
close_summary() {
  local summary
  summary="$(timeout 10 xdotool search --sync --onlyvisible --name 'Done!' | head -1)"
  [ -n "$summary" ] || return 1
  xdotool windowactivate --sync "$summary" >/dev/null 2>&1 || true
  xdotool key Return
  sleep 0.5
}

# 4. Titles in another order than the names sort: after the rename the main window has the
# keyboard again (no activation by hand), and a second Ctrl+R renames nothing.
mkdir -p "$work/again/Music"
for n in 1 2 3; do printf '%s' "$n" >"$work/again/Music/$n.mp3"; done
if start again; then
  eval "$(xdotool getwindowgeometry --shell "$window")"
  xdotool mousemove --window "$window" $((WIDTH / 2)) $((HEIGHT / 2)) click 1
  xdotool type Zulu
  xdotool key Return
  xdotool type Alpha
  xdotool key Return
  xdotool type Mike
  xdotool key --clearmodifiers ctrl+r
  close_summary || fail "second rename: no summary box"
  first="$(cd "$work/again/Music" && grep -H . -- * | tr '\n' ' ')"
  if [ "$first" != "Alpha.mp3:2 Mike.mp3:3 Zulu.mp3:1 " ]; then
    fail "second rename: the first run left: $first"
  fi
  active="$(xdotool getactivewindow 2>/dev/null || true)"
  if [ "$active" = "$window" ]; then
    echo "xvfb-check: the window has the keyboard after the summary box"
  else
    fail "after the summary box the active window is '$active', not the main window $window"
  fi
  xdotool key --clearmodifiers ctrl+r
  close_summary || fail "second rename: no second summary box"
  second="$(cd "$work/again/Music" && grep -H . -- * | tr '\n' ' ')"
  if [ "$second" = "$first" ]; then
    echo "xvfb-check: a second Ctrl+R changed nothing"
  else
    fail "second Ctrl+R changed the folder: $first -> $second"
  fi
  xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
  xdotool key --clearmodifiers ctrl+q
  ended || fail "Ctrl+Q did not end the program"
fi

if [ "$failures" -gt 0 ]; then
  echo "xvfb-check: $failures failed" >&2
  exit 1
fi
echo "xvfb-check: all passed"
