#!/usr/bin/python3
"""Peer for the benchmark: mutagen's audio info for every *.mp3 under the given folders; with
--all, for every audio file tlm reads (MP3, FLAC, Ogg Vorbis, Opus, M4A, WAV, AIFF), with the
fields tlm info --json gives them: length, bit rate, sample rate, channels, bits per sample and
the tag's title, artist, album, date, comment, track and disc."""
import os
import sys

from mutagen import File
from mutagen.mp3 import MP3

EXTENSIONS = (".mp3", ".flac", ".ogg", ".opus", ".m4a", ".wav", ".aiff")
TAG_KEYS = ("title", "artist", "album", "date", "comment", "tracknumber", "discnumber",
            "\xa9nam", "\xa9ART", "\xa9alb", "\xa9day", "\xa9cmt", "trkn", "disk",
            "TIT2", "TPE1", "TALB", "TDRC", "COMM::eng", "TRCK", "TPOS")


def read_all(path):
    audio = File(path)
    info = audio.info
    fields = (info.length, info.bitrate, info.sample_rate, info.channels,
              getattr(info, "bits_per_sample", 0))
    tags = audio.tags
    if tags is not None:
        fields += tuple(tags.get(key) for key in TAG_KEYS)
    return fields[1] > 0 or fields[0] > 0


def read_mp3(path):
    return MP3(path).info.bitrate > 0


every = "--all" in sys.argv[1:]
read, extensions = (read_all, EXTENSIONS) if every else (read_mp3, (".mp3",))
count = 0
for top in [a for a in sys.argv[1:] if a != "--all"]:
    for folder, dirs, names in os.walk(top):
        dirs.sort()
        for name in sorted(names):
            if name.lower().endswith(extensions):
                try:
                    count += read(os.path.join(folder, name))
                except Exception:
                    pass
print(count, "files")
