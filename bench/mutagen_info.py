#!/usr/bin/python3
"""Peer for the benchmark: mutagen's MP3 info for every *.mp3 under the given folders."""
import os
import sys

from mutagen.mp3 import MP3

count = 0
for top in sys.argv[1:]:
    for folder, dirs, names in os.walk(top):
        dirs.sort()
        for name in sorted(names):
            if name.lower().endswith(".mp3"):
                try:
                    info = MP3(os.path.join(folder, name)).info
                    count += info.bitrate > 0
                except Exception:
                    pass
print(count, "files")
