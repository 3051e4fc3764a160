#!/usr/bin/env bash
# One real print through client-side printing, checked by its pixels.
# Usage: real_print.sh PROBE.exe PPD OUTDIR (run by ctest inside the tests' Wine world)
set -uo pipefail
probe="$1"; ppd="$2"; out="$(realpath -m "$3")"
rm -rf "$out"; mkdir -p "$out"
cp "$ppd" "$out/fax.ppd"
winpath() { echo "Z:$1" | tr '/' '\\'; }
timeout -k 5 180 wine "$probe" "$(winpath "$out/fax.ppd")" "$(winpath "$out")" </dev/null
code=$?
echo "probe exit: $code"
cat "$out/record.txt" 2>/dev/null
[ $code -eq 0 ] || exit 1
grep -qx 'printed=1' "$out/record.txt" || { echo "the printing program printed nothing"; exit 1; }
[ -s "$out/letter.ps" ] || { echo "no PostScript output"; exit 1; }
# 20 dpi: the square spans pixels 20..40 from the top left; the page elsewhere is white.
gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=pgmraw -r20 -sOutputFile="$out/page.pgm" "$out/letter.ps" || exit 1
python3 - "$out/page.pgm" <<'PY' || exit 1
import sys
data = open(sys.argv[1], 'rb').read()
fields, pos = [], 0
while len(fields) < 4:
    while data[pos:pos+1].isspace():
        pos += 1
    if data[pos:pos+1] == b'#':
        pos = data.index(b'\n', pos) + 1
        continue
    end = pos
    while not data[end:end+1].isspace():
        end += 1
    fields.append(data[pos:end]); pos = end
pos += 1
width, height = int(fields[1]), int(fields[2])
pixel = lambda x, y: data[pos + y * width + x]
inside = pixel(30, 30)
outside = [pixel(x, y) for x, y in ((10, 10), (60, 30), (30, 90), (width - 10, height - 10))]
print("size", width, height, "inside", inside, "outside", outside)
sys.exit(0 if inside < 64 and min(outside) > 192 else 1)
PY
echo "printed page checked"
