#!/usr/bin/env bash
# The G4 TIFF writer beside libtiff's `tiffcp -c g4` on the same few hundred pages (time and
# size), and the render of a busy cover page. Called by bench/run.sh with the Wine world up.
# Usage: run.sh BUILD
set -uo pipefail
build="$(realpath "${1:?build directory}")"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../../scripts/wine-env.sh" "$build"
source "$here/../common.sh"
work="$build/bench-data/cover"
pages=300
mkdir -p "$work/in" "$work/ours" "$work/ref"
/usr/bin/python3 "$here/make_pages.py" "$work/in" "$pages" || exit 1
inputs=()
for ((i = 0; i < pages; i++)); do inputs+=("$work/in/page$i.tif"); done

TIMEFORMAT=%R
ref_time=""; ours=""
for _ in 1 2 3; do
  rm -f "$work/ref/all.tif"
  { time tiffcp -c g4 "${inputs[@]}" "$work/ref/all.tif"; } 2> "$work/time.txt"
  ref_time=$(best "$ref_time" "$(cat "$work/time.txt")")
  inner=$(wine_cmd wine "$build/bench/cover/g4_bench.exe" "$(winpath "$work/in")" "$(winpath "$work/ours")" "$pages" |
    tr -d '\r')
  [ -n "$inner" ] || { echo "g4_bench failed"; exit 1; }
  ours=$(best "$ours" "$inner")
done
ours_bytes=$(cat "$work"/ours/page*.tif | wc -c)
ref_bytes=$(stat -c %s "$work/ref/all.tif")
same=yes
for i in 0 $((pages / 2)) $((pages - 1)); do
  /usr/bin/python3 -c "
import sys
from PIL import Image
a = Image.open(sys.argv[1]); b = Image.open(sys.argv[2]).convert('1')
sys.exit(0 if a.convert('1').tobytes() == b.tobytes() else 1)" "$work/ours/page$i.tif" "$work/in/page$i.pbm" || same=NO
done

cover=$(wine_cmd wine "$build/bench/cover/cover_bench.exe" "$(winpath "$work")" 100 | tr -d '\r')

echo "G4 TIFF writer on $pages fax pages (1728 x 2156), best of three runs:"
echo "  tiffcp -c g4 (one process, all pages)   ${ref_time} s, ${ref_bytes} bytes"
echo "  ours, writing only                       ${ours} s, ${ours_bytes} bytes"
awk -v o="$ours" -v r="$ref_time" -v ob="$ours_bytes" -v rb="$ref_bytes" 'BEGIN {
  printf "  ratio time ours / tiffcp = %.2f\n", o / r;
  printf "  ratio size ours / tiffcp = %.3f\n", ob / rb }'
echo "  sampled pages decode to their input: $same"
echo "Busy cover page render (draw, read back, G4 TIFF), fine resolution: ${cover} s per page"
[ "$same" = yes ] && [ -n "$cover" ]
