#!/usr/bin/python3
"""Audio files with tags of their own for the tests, and what mutagen reads from them.

native_fixture.py make KIND PATH   KIND: flac ogg opus m4a alac wav aiff; a second of sound with
                                   old texts, a genre and a cover picture
native_fixture.py read PATH        the fields, the kept fields and the pictures' hashes as JSON
"""
import base64
import hashlib
import json
import os
import subprocess
import sys
import tempfile

import mutagen
from mutagen.flac import Picture
from mutagen.id3 import APIC, COMM, TCON, TIT2, TPE1, TXXX

CODECS = {"flac": ["-c:a", "flac"], "ogg": ["-c:a", "libvorbis"], "opus": ["-c:a", "libopus"],
          "m4a": ["-c:a", "aac"], "alac": ["-c:a", "alac", "-f", "ipod"],
          "wav": ["-c:a", "pcm_s16le"], "aiff": ["-c:a", "pcm_s16be"]}
# Where ffmpeg attaches the cover itself; the others get it through mutagen.
FFMPEG_COVER = {"flac", "m4a", "alac"}
FFMPEG = ["ffmpeg", "-v", "error", "-y"]


def make(kind, path):
    with tempfile.TemporaryDirectory() as scratch:
        cover = os.path.join(scratch, "cover.png")
        subprocess.run(FFMPEG + ["-f", "lavfi", "-i", "color=c=red:s=8x8", "-frames:v", "1", cover],
                       check=True)
        source = ["-f", "lavfi", "-i", "sine=frequency=440:duration=1:sample_rate=44100"]
        texts = ["-metadata", "title=Old Title", "-metadata", "artist=Old Artist",
                 "-metadata", "genre=Kept Genre"]
        if kind in FFMPEG_COVER:
            subprocess.run(FFMPEG + source + ["-i", cover, "-map", "0", "-map", "1", "-c:v", "copy",
                                              "-disposition:v", "attached_pic"] + texts
                           + CODECS[kind] + [path], check=True)
            return
        subprocess.run(FFMPEG + source + texts + CODECS[kind] + [path], check=True)
        data = open(cover, "rb").read()
        audio = mutagen.File(path)
        if kind in ("ogg", "opus"):
            picture = Picture()
            picture.type, picture.mime, picture.desc, picture.data = 3, "image/png", "front", data
            audio["metadata_block_picture"] = [base64.b64encode(picture.write()).decode()]
            audio.save()
            return
        audio.add_tags()
        for frame in (TIT2(encoding=3, text="Old Title"), TPE1(encoding=1, text="Old Artist"),
                      TCON(encoding=0, text="Kept Genre"),
                      TXXX(encoding=3, desc="KEEP", text="kept value"),
                      COMM(encoding=0, lang="eng", desc="iTunNORM", text="kept comment"),
                      APIC(encoding=0, mime="image/png", type=3, desc="front", data=data)):
            audio.tags.add(frame)
        audio.save(v2_version=3 if kind == "wav" else 4)


def first(values):
    return [str(v) for v in values] if values is not None else None


def read(path):
    audio = mutagen.File(path)
    tags = audio.tags
    out = {"type": type(audio).__name__}
    digest = lambda data: hashlib.sha1(bytes(data)).hexdigest()
    if out["type"] in ("FLAC", "OggVorbis", "OggOpus"):
        for key in ("title", "artist", "album", "date", "comment", "tracknumber", "tracktotal",
                    "genre", "encoder"):
            out[key] = first(tags.get(key))
        pictures = [p.data for p in getattr(audio, "pictures", [])]
        pictures += [Picture(base64.b64decode(b)).data
                     for b in tags.get("metadata_block_picture", [])]
        out["keys"] = sorted({k.lower() for k in tags.keys()})
    elif out["type"] == "MP4":
        for key, atom in (("title", "\xa9nam"), ("artist", "\xa9ART"), ("album", "\xa9alb"),
                          ("date", "\xa9day"), ("comment", "\xa9cmt"), ("genre", "\xa9gen"),
                          ("encoder", "\xa9too")):
            out[key] = first(tags.get(atom))
        out["track"] = [list(pair) for pair in tags.get("trkn", [])]
        pictures = list(tags.get("covr", []))
        out["keys"] = sorted(tags.keys())
    else:
        for key, frame in (("title", "TIT2"), ("artist", "TPE1"), ("album", "TALB"),
                           ("date", "TDRC"), ("track", "TRCK"), ("genre", "TCON")):
            out[key] = first(tags[frame].text) if frame in tags else None
        out["comment"] = first(tags["COMM::eng"].text) if "COMM::eng" in tags else None
        out["version"] = tags.version[1]
        pictures = [frame.data for frame in tags.getall("APIC")]
        out["keys"] = sorted(tags.keys())
    out["pictures"] = [digest(p) for p in pictures]
    print(json.dumps(out, sort_keys=True))


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(sys.argv[2], sys.argv[3])
    else:
        read(sys.argv[2])
