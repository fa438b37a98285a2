#!/usr/bin/env bash
# Makes docs/screenshot.png: the real window under Xvfb, with a folder of FLAC files listed by
# the "All audio files" mask, typed titles, numbering on and a file selected. Needs xvfb,
# xdotool, ImageMagick and ffmpeg.
# Usage: scripts/screenshot.sh [path/to/tallowmere]
set -euo pipefail
cd "$(dirname "$0")/.."
program="$(realpath "${1:-build/ci/ui/tallowmere}")"
demo="$(mktemp -d)"
trap 'rm -rf "$demo"' EXIT
mkdir -p "$demo/Music"
for i in 1 2 3 4 5 6 7 8; do
  ffmpeg -loglevel error -f lavfi -i "sine=frequency=$((200 * i)):duration=4" \
    -c:a flac "$demo/Music/track0$i.flac"
done

cat > "$demo/drive.sh" <<'DRIVE'
#!/usr/bin/env bash
set -euo pipefail
HOME="$1/Music" QT_QPA_PLATFORM=xcb "$2" &
pid=$!
for _ in $(seq 50); do
  id="$(xdotool search --name 'Tallowmere 1.01' 2>/dev/null | head -1)" && [ -n "$id" ] && break
  sleep 0.2
done
sleep 1
# The masks offered, beside the mask box: the second is "All audio files".
xdotool mousemove --window "$id" 250 161 click 1
sleep 0.5
xdotool key Down Down Return
sleep 0.5
# Titles pane, then the titles, one per line.
xdotool mousemove --window "$id" 400 300 click 1
for t in "Intro" "Morning Light" "Rivers" "The Long Road" "Harbour Lights" "Quiet Hours" \
         "Northern Sky" "Outro"; do
  xdotool type --delay 5 "$t"
  xdotool key Return
done
xdotool key alt+n                                 # Numbering
xdotool mousemove --window "$id" 100 214 click 1  # a file, for the information panel
xdotool mousemove --window "$id" 400 590  # off every hint
sleep 1
eval "$(xdotool getwindowgeometry --shell "$id")"
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" "$3"
kill "$pid"
DRIVE
chmod +x "$demo/drive.sh"
xvfb-run -a -s "-screen 0 1280x800x24" "$demo/drive.sh" "$demo" "$program" \
  "$PWD/docs/screenshot.png"
echo "docs/screenshot.png written" >&2
