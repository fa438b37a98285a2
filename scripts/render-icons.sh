#!/usr/bin/env bash
# Renders the program's PNG icons from ui/icons/tallowmere.svg (needs ImageMagick).
set -euo pipefail
cd "$(dirname "$0")/../ui/icons"
for size in 16 32 48 64 128 256; do
  convert -background none -density 300 tallowmere.svg -resize "${size}x${size}" \
    "png32:tallowmere-$size.png"
done
