#!/usr/bin/env python3
"""Generates the benchmark library: N MP3 files made by lame, ffmpeg and twolame at many bit
rates and modes, some with ID3v2 and ID3v1 tags, spread over artist/album folders. With
"mixed" as a third argument, half the files are instead FLAC, Ogg Vorbis, Opus, M4A (AAC and
ALAC), WAV and AIFF files made by ffmpeg, each tagged in its own tag by mutagen."""
import os
import random
import shutil
import struct
import subprocess
import sys

# (name, sample rate of the input, encoder command with IN and OUT)
VARIANTS = [(f"cbr{b}", 44100, f"lame --quiet -b {b} IN OUT") for b in (32, 64, 96, 128, 160, 192, 256, 320)]
VARIANTS += [(f"vbr{q}", 44100, f"lame --quiet -V {q} IN OUT") for q in range(0, 10, 2)]
VARIANTS += [(f"abr{b}", 44100, f"lame --quiet --abr {b} IN OUT") for b in (96, 160, 224)]
VARIANTS += [
    ("mono64", 44100, "lame --quiet -m m -b 64 IN OUT"),
    ("stereo192crc", 44100, "lame --quiet -m s -p -b 192 IN OUT"),
    ("mpeg2_22k", 22050, "lame --quiet -b 64 IN OUT"),
    ("mpeg2_16k_vbr", 16000, "lame --quiet -V 5 IN OUT"),
    ("mpeg25_11k", 11025, "lame --quiet -b 32 IN OUT"),
    ("mpeg25_8k", 8000, "lame --quiet -b 16 IN OUT"),
    ("ff_cbr128", 44100, "ffmpeg -loglevel error -y -i IN -c:a libmp3lame -b:a 128k -f mp3 OUT"),
    ("ff_vbr", 48000, "ffmpeg -loglevel error -y -i IN -c:a libmp3lame -q:a 3 -f mp3 OUT"),
    ("ff_mp2", 48000, "ffmpeg -loglevel error -y -i IN -c:a mp2 -b:a 192k -f mp2 OUT"),
    ("twolame256", 44100, "twolame --quiet -b 256 IN OUT"),
]


# The formats with a tag of their own: (name, extension, sample rate, seconds, ffmpeg options)
NATIVE_VARIANTS = [
    ("flac16", "flac", 44100, 12, "-c:a flac"),
    ("flac24_96k", "flac", 96000, 6, "-c:a flac -sample_fmt s32"),
    ("vorbis_q4", "ogg", 44100, 25, "-c:a libvorbis -q:a 4"),
    ("opus96", "opus", 48000, 25, "-c:a libopus -b:a 96k"),
    ("aac192", "m4a", 44100, 25, "-c:a aac -b:a 192k"),
    ("alac", "m4a", 44100, 8, "-c:a alac"),
    ("wav16", "wav", 44100, 6, "-c:a pcm_s16le"),
    ("aiff16", "aiff", 44100, 6, "-c:a pcm_s16be"),
]


def tag_native(path, extension, title, artist, album, track):
    """Writes the file's own tag with mutagen: Vorbis comments, MP4 atoms or an ID3 chunk."""
    from mutagen import File
    from mutagen.id3 import COMM, TALB, TDRC, TIT2, TPE1, TRCK
    audio = File(path)
    if extension in ("wav", "aiff"):
        audio.add_tags()
        for frame in (TIT2(encoding=3, text=title), TPE1(encoding=3, text=artist),
                      TALB(encoding=3, text=album), TRCK(encoding=3, text=f"{track}/20"),
                      TDRC(encoding=3, text="2001"),
                      COMM(encoding=3, lang="eng", desc="", text="bench")):
            audio.tags.add(frame)
    elif extension == "m4a":
        audio["\xa9nam"], audio["\xa9ART"], audio["\xa9alb"] = title, artist, album
        audio["\xa9day"], audio["\xa9cmt"], audio["trkn"] = "2001", "bench", [(track, 20)]
    else:
        audio["title"], audio["artist"], audio["album"] = title, artist, album
        audio["date"], audio["comment"], audio["tracknumber"] = "2001", "bench", f"{track}/20"
    audio.save()


def make_wav(path, rate, seconds, seed):
    f1, f2 = 220 + 37 * seed, 330 + 53 * seed
    expr = f"0.3*sin({f1}*2*PI*t)+0.05*random(0)|0.3*sin({f2}*2*PI*t)+0.05*random(1)"
    subprocess.run(["ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                    f"aevalsrc={expr}:s={rate}:d={seconds}", path], check=True)


def syncsafe(n):
    return bytes([(n >> 21) & 0x7F, (n >> 14) & 0x7F, (n >> 7) & 0x7F, n & 0x7F])


def text_frame(frame_id, text, utf16):
    data = (b"\x01" + text.encode("utf-16")) if utf16 else (b"\x00" + text.encode("latin-1", "replace"))
    return frame_id.encode() + struct.pack(">I", len(data)) + b"\x00\x00" + data


def id3v2(rng, title, artist, album, track):
    utf16 = rng.random() < 0.4
    frames = [text_frame("TIT2", title, utf16), text_frame("TPE1", artist, utf16),
              text_frame("TALB", album, utf16), text_frame("TRCK", str(track), False),
              text_frame("TYER", str(1970 + rng.randrange(50)), False),
              text_frame("TCON", "Rock", False)]
    comm = b"\x00eng\x00" + b"Generated for the benchmark"
    frames.append(b"COMM" + struct.pack(">I", len(comm)) + b"\x00\x00" + comm)
    if rng.random() < 0.3:  # a picture-sized private frame
        blob = bytes(rng.randrange(256) for _ in range(64)) * rng.randrange(16, 256)
        frames.append(b"PRIV" + struct.pack(">I", len(blob)) + b"\x00\x00" + blob)
    body = b"".join(frames) + bytes(rng.choice((0, 256, 1024, 2048)))
    return b"ID3\x03\x00\x00" + syncsafe(len(body)) + body


def id3v1(title, artist, album, track):
    def slot(s, n):
        return s.encode("latin-1", "replace")[:n].ljust(n, b"\x00")
    return (b"TAG" + slot(title, 30) + slot(artist, 30) + slot(album, 30) + b"2001" +
            slot("bench", 28) + b"\x00" + bytes([track % 256]) + b"\x11")


def main():
    library, count = sys.argv[1], int(sys.argv[2])
    mixed = len(sys.argv) > 3 and sys.argv[3] == "mixed"
    sources = library.rstrip("/") + "-sources"
    os.makedirs(sources, exist_ok=True)
    rng = random.Random(1)
    encoded = []
    for i, (name, rate, command) in enumerate(VARIANTS):
        out = os.path.join(sources, name + ".mp3")
        if not os.path.exists(out):
            wav = os.path.join(sources, f"in{rate}_{i}.wav")
            make_wav(wav, rate, 10 + (i * 7) % 31, i)
            cmd = command.replace("IN", wav).replace("OUT", out + ".part").split()
            subprocess.run(cmd, check=True)
            os.rename(out + ".part", out)
            os.remove(wav)
        with open(out, "rb") as f:
            encoded.append(f.read())
    native = []
    for i, (name, extension, rate, seconds, options) in enumerate(NATIVE_VARIANTS if mixed else []):
        out = os.path.join(sources, f"{name}.{extension}")
        if not os.path.exists(out):
            wav = os.path.join(sources, f"native{rate}_{i}.wav")
            make_wav(wav, rate, seconds, 40 + i)
            part = os.path.join(sources, f"{name}.part.{extension}")
            subprocess.run(["ffmpeg", "-loglevel", "error", "-y", "-i", wav, *options.split(),
                            "-map_metadata", "-1", part], check=True)
            os.rename(part, out)
            os.remove(wav)
        with open(out, "rb") as f:
            native.append((extension, f.read()))
    for old in os.listdir(sources):
        if old.startswith("complete-"):
            os.remove(os.path.join(sources, old))
    if os.path.exists(library):
        shutil.rmtree(library)
    for n in range(count):
        artist, album = f"Artist {n // 200 + 1:02d}", f"Album {n // 20 % 10 + 1}"
        folder = os.path.join(library, artist, album)
        os.makedirs(folder, exist_ok=True)
        track = n % 20 + 1
        title = f"Song {n + 1} \u00e9t\u00e9"
        if native and rng.random() < 0.5:
            extension, data = native[rng.randrange(len(native))]
            path = os.path.join(folder, f"{track:02d} {title}.{extension}")
            with open(path, "wb") as f:
                f.write(data)
            tag_native(path, extension, title, artist, album, track)
            continue
        data = encoded[rng.randrange(len(encoded))]
        head = id3v2(rng, title, artist, album, track) if rng.random() < 0.7 else b""
        tail = id3v1(title, artist, album, track) if rng.random() < 0.5 else b""
        with open(os.path.join(folder, f"{track:02d} {title}.mp3"), "wb") as f:
            f.write(head + data + tail)
    open(os.path.join(library + "-sources", f"complete-{count}{'-mixed' if mixed else ''}"),
         "w").close()


if __name__ == "__main__":
    main()
