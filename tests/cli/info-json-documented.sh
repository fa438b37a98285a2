#!/usr/bin/env bash
# Every key that tlm info --json writes is documented, with its type, in tlm(1) and in the
# manual; the encoder rule of a LAME file is one the documents list; a file without valid MPEG
# audio keeps every key, with the analyser's empty-state values, and a missing file says why.
# usage: info-json-documented.sh TLM MANPAGE MANUAL
set -uo pipefail
source "$(dirname "$0")/lib.sh"
tlm=$1 page=$2 manual=$3
make_scratch

head -c 8000 /dev/zero | tr '\0' 'x' >"$scratch/text.mp3"
files=("$scratch/text.mp3" "$scratch/missing.mp3")
if command -v lame >/dev/null; then
  head -c 88200 /dev/zero | lame --quiet -r -s 44.1 --bitwidth 16 -m m - "$scratch/lame.mp3" 2>/dev/null ||
    fail "lame made no file"
  files+=("$scratch/lame.mp3")
fi
"$tlm" info --json "${files[@]}" >"$scratch/info.json" 2>/dev/null
[ $? -eq 1 ] || fail "tlm info with a missing file does not exit 1"
groff -man -Tutf8 -P-cbou "$page" 2>/dev/null >"$scratch/page.txt" || fail "groff cannot render $page"

"$python" - "$scratch/info.json" "$scratch/page.txt" "$manual" <<'PY' || fail "tlm info --json"
import json, re, sys
lines = [json.loads(line) for line in open(sys.argv[1], encoding="utf-8")]
page = open(sys.argv[2], encoding="utf-8").read()
manual = open(sys.argv[3], encoding="utf-8").read()
# The parts that document the JSON: from their heading to the next section.
page = page[page.index("\n   JSON OF tlm info\n"):]
page = page[:page.index("\nOPTIONS\n")]
manual = manual[manual.index('id="info-json"'):]
manual = manual[:manual.index("</table>")]
types = r"(string|boolean|integer|number|object)"
bad = []  # in the order found, each once
def check(key, top):
    if top:
        if not re.search(r"^\s+" + re.escape(key) + r" \(" + types, page, re.M):
            bad.append(f"tlm(1) gives no type for {key}")
        if not re.search(r"<td><code>" + re.escape(key) + r"</code></td><td>" + types, manual):
            bad.append(f"the manual gives no type for {key}")
    else:
        if not re.search(r"\b" + re.escape(key) + r"\b", page):
            bad.append(f"tlm(1) does not name {key}")
        if f"<code>{key}</code>" not in manual:
            bad.append(f"the manual does not name {key}")
for line in lines:
    for key, value in line.items():
        check(key, True)
        if isinstance(value, dict):
            for inner in value:
                check(inner, False)
for unit in ("bit_rate (integer, kbit/s)", "frame_offset (integer, bytes)"):
    if unit not in page:
        bad.append(f"tlm(1) lacks '{unit}'")
if "<code>bit_rate</code></td><td>integer, kbit/s" not in manual:
    bad.append("the manual gives no unit for bit_rate")
text, missing = lines[0], lines[1]
expected = {"ok": True, "error": None, "valid": False, "file_size": 0, "version": "MPEG ?",
            "layer": "Layer ?", "bit_rate": 0, "sample_rate": 0, "frame_offset": 0}
for key, want in expected.items():
    if text.get(key, "absent") != want:
        bad.append(f"invalid file: {key} is {text.get(key, 'absent')!r}, not {want!r}")
if missing["ok"] is not False or not missing["error"] or list(missing) != list(text):
    bad.append(f"missing file: {missing}")
if len(lines) > 2:
    rule = lines[2]["encoder_rule"]
    if not lines[2]["valid"] or f"<code>{rule}</code>" not in manual or rule not in page:
        bad.append(f"LAME file: encoder rule {rule!r} is not documented")
for problem in dict.fromkeys(bad):
    print("  " + problem)
sys.exit(1 if bad else 0)
PY
finish info-json-documented
