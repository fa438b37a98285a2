#!/usr/bin/env bash
# tlm rename --tags --id3v2 over MP3 files whose ID3v2 tags come in every layout other taggers
# write (versions 2.2 to 2.4, unsynchronisation, extended headers, flags, footers, odd frames,
# a big picture): mutagen reads every frame the fill does not set unchanged, and tlm undo puts
# back every file byte for byte. Exits 77 (skipped) without lame or mutagen.
# usage: id3v2-layouts.sh TLM
set -uo pipefail
source "$(dirname "$0")/lib.sh"
tlm=$1
command -v lame >/dev/null || { echo "SKIP: no lame"; exit 77; }
"$python" -c 'import mutagen' 2>/dev/null || { echo "SKIP: no mutagen"; exit 77; }

make_scratch
music=$scratch/music
mkdir -p "$music" "$scratch/before"

# One second of MPEG audio, then each layout in front of a copy of it.
"$python" -c 'import sys, math, struct, wave
w = wave.open(sys.argv[1], "wb"); w.setnchannels(1); w.setsampwidth(2); w.setframerate(22050)
w.writeframes(b"".join(struct.pack("<h", int(8000 * math.sin(i / 9))) for i in range(22050)))
w.close()' "$scratch/in.wav"
lame --quiet -b 32 "$scratch/in.wav" "$scratch/audio.mp3"

"$python" - "$scratch/audio.mp3" "$music" <<'PY' || { echo "FAIL: fixtures"; exit 1; }
import struct, sys
from mutagen.id3 import ID3, TIT2, TCOM, TXXX, APIC, USLT, POPM, UFID, PRIV, TCON, COMM
audio = open(sys.argv[1], "rb").read()
music = sys.argv[2]
def ss(n): return bytes([(n >> 21) & 0x7F, (n >> 14) & 0x7F, (n >> 7) & 0x7F, n & 0x7F])
def f2(i, d): return i + len(d).to_bytes(3, "big") + d
def f3(i, d, fl=b"\0\0"): return i + struct.pack(">I", len(d)) + fl + d
def f4(i, d, fl=b"\0\0"): return i + ss(len(d)) + fl + d
def tag(v, fl, body): return b"ID3" + bytes([v, 0, fl]) + ss(len(body)) + body
def unsync(b): return b.replace(b"\xff", b"\xff\x00")
pic = b"\0image/png\0\x03\0\x89PNG\xff\xe0\xff\x00data"
v3 = (f3(b"TIT2", b"\0Old") + f3(b"TCOM", b"\0Composer") + f3(b"APIC", pic) +
      f3(b"TXXX", b"\0MOOD\0calm") + f3(b"POPM", b"me@x\0\xc4\0\0\0\x05") +
      f3(b"TDAT", b"\x000101") + f3(b"RVAD", b"\x03\x10\x01\x00\x01\x00"))
raw = {
    "v22": tag(2, 0, f2(b"TT2", b"\0Old") + f2(b"TCM", b"\0Composer") + f2(b"TDA", b"\x000101") +
               f2(b"TIM", b"\x001200") + f2(b"RVA", b"\x03\x10\x01\x00\x01\x00") + bytes(32)),
    "v23-unsync": tag(3, 0x80, unsync(v3) + bytes(16)),
    "v23-ext": tag(3, 0x40, struct.pack(">I", 6) + b"\0\0" + bytes(4) + v3),
    "v23-ext-crc": tag(3, 0x40, struct.pack(">I", 10) + b"\x80\0" + bytes(4) + b"\x12\x34\x56\x78" + v3),
    "v23-zero-size": tag(3, 0, f3(b"TCOM", b"") + f3(b"TXXX", b"\0MOOD\0calm") + bytes(16)),
    "v23-tag-alter": tag(3, 0, f3(b"TXXX", b"\0MOOD\0calm", b"\x80\0") + f3(b"PRIV", b"me\0\x01")),
    "v24-unsync": tag(4, 0, f4(b"APIC", unsync(pic), b"\0\x02") + bytes(16)),
    "v24-grouping": tag(4, 0, f4(b"TXXX", b"\x07\x03MOOD\0calm", b"\0\x40") + bytes(16)),
    "v24-footer": (lambda b: b"ID3\x04\0\x10" + ss(len(b)) + b + b"3DI\x04\0\x10" + ss(len(b)))(
        f4(b"TIT2", b"\x03Old") + f4(b"TCON", b"\x01\xff\xfeR\0o\0c\0k\0\0\0")),
    "two-tags": tag(3, 0, f3(b"TXXX", b"\0MOOD\0calm")) + tag(4, 0, f4(b"TIT2", b"\x03Second")),
    "zero-padding": tag(3, 0, f3(b"TIT2", b"\0Old") + f3(b"TCOM", b"\0Composer")),
}
for name, head in raw.items():
    open(f"{music}/{name}.mp3", "wb").write(head + audio)
# Tags as mutagen writes them, with the frames taggers add.
for name, version in (("mutagen-v23", 3), ("mutagen-v24", 4), ("cover-5mb", 3)):
    path = f"{music}/{name}.mp3"
    open(path, "wb").write(audio)
    t = ID3()
    t.add(TIT2(encoding=3, text="Old"))
    t.add(TCOM(encoding=1, text="作曲家"))
    t.add(TCON(encoding=1, text="Rock"))
    t.add(TXXX(encoding=3, desc="MOOD", text="calm"))
    t.add(USLT(encoding=1, lang="eng", desc="", text="la la"))
    t.add(COMM(encoding=0, lang="eng", desc="iTunNORM", text=" 0000"))
    t.add(POPM(email="me@x", rating=196, count=5))
    t.add(UFID(owner="http://x", data=b"\x01\x02"))
    t.add(PRIV(owner="me", data=b"\x00\xff"))
    t.add(APIC(encoding=0, mime="image/png", type=3, desc="",
               data=(b"\xff" * (5 << 20)) if name == "cover-5mb" else b"\x89PNG"))
    t.save(path, v2_version=version, padding=lambda info: 0)
# APEv2 and Lyrics3 between the audio and the ID3v1 tag.
v1 = b"TAG" + b"x" * 125
ape = b"APETAGEX\xd0\x07\0\0" + bytes(24)
open(f"{music}/ape-lyrics3.mp3", "wb").write(tag(3, 0, f3(b"TXXX", b"\0MOOD\0calm")) + audio + ape +
                                              b"LYRICSBEGINla la000021LYRICS200" + v1)
open(f"{music}/id3v1-only.mp3", "wb").write(audio + v1)
open(f"{music}/no-tag.mp3", "wb").write(audio)
PY
cp -p "$music"/*.mp3 "$scratch/before/"

# Frames as mutagen reads them, without translating older versions, to compare before and after.
frames() {
  "$python" - "$@" <<'PY'
import sys
from mutagen.id3 import ID3, ID3NoHeaderError
for path in sys.argv[1:]:
    try:
        tag = ID3(path, translate=False, load_v1=False)
    except ID3NoHeaderError:
        continue
    for key in sorted(tag.keys()):
        if key[:3] in ("TIT", "TPE", "TT2", "TP1"):
            continue
        print(key, repr(tag[key])[:200], len(repr(tag[key])))
PY
}

ls "$music" | sed 's/\.mp3$//' >"$scratch/titles.txt"
"$tlm" rename --tags --id3v2 --artist "New Artist" --titles "$scratch/titles.txt" "$music" \
  >"$scratch/out" 2>&1 || fail "tlm rename: $(cat "$scratch/out")"
for f in "$scratch"/before/*.mp3; do
  name=$(basename "$f")
  title=$("$python" -c 'import sys; from mutagen.id3 import ID3; t = ID3(sys.argv[1]); print(t.get("TIT2") or t.get("TT2"))' "$music/$name" 2>&1)
  [ "$title" = "${name%.mp3}" ] || fail "$name: title $title"
  diff <(frames "$f") <(frames "$music/$name") >"$scratch/diff" ||
    fail "$name: frames changed: $(cat "$scratch/diff")"
done

"$tlm" undo "$music" >"$scratch/out" 2>&1 || fail "tlm undo: $(cat "$scratch/out")"
for f in "$scratch"/before/*.mp3; do
  name=$(basename "$f")
  cmp -s "$f" "$music/$name" || fail "$name is not back byte for byte"
done

finish "id3v2 layouts"
