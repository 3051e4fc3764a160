#!/usr/bin/env bash
# The G4 TIFF writer beside libtiff's `tiffcp -c g4` on the same few hundred pages (time and
# size), the render of a busy cover page, and the pages that ask for the slowest drawing. Called by bench/run.sh with the Wine world up.
# Usage: run.sh BUILD
set -uo pipefail
build="$(realpath "${1:?build directory}")"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../../scripts/wine-env.sh" "$build"
source "$here/../common.sh"
work="$build/bench-data/cover"
pages=300
rounds=5
mkdir -p "$work/in" "$work/ours" "$work/ref"
/usr/bin/python3 "$here/make_pages.py" "$work/in" "$pages" || exit 1
inputs=()
for ((i = 0; i < pages; i++)); do inputs+=("$work/in/page$i.tif"); done
g4_bench() { wine_cmd wine "$build/bench/cover/g4_bench.exe" "$(winpath "$work/in")" "$(winpath "$work/ours")" "$1"; }

# Warm the page cache with both inputs and the wine server before timing.
cat "$work"/in/* > /dev/null
g4_bench 1 > /dev/null

# The two alternate, each writing into an emptied folder of the same file system (rewriting an
# existing file costs ext4 a flush at close that a new file does not). tiffcp's time is its whole
# process; ours is reading the input and writing the pages, timed inside the program, since wine's
# start-up (0.5 s to several seconds on a loaded machine) is not the writer's.
TIMEFORMAT=%R
ref_time=""; ours=""; ours_read=""; ours_write=""; whole=""
for ((r = 0; r < rounds; r++)); do
  rm -f "$work/ref/all.tif"
  { time tiffcp -c g4 "${inputs[@]}" "$work/ref/all.tif"; } 2> "$work/time.txt"
  ref_time=$(best "$ref_time" "$(cat "$work/time.txt")")
  rm -f "$work"/ours/page*.tif
  { time g4_bench "$pages" > "$work/inner.txt"; } 2> "$work/time.txt"
  read -r reading writing < <(tr -d '\r' < "$work/inner.txt")
  [ -n "${writing:-}" ] || { echo "g4_bench failed"; exit 1; }
  whole=$(best "$whole" "$(cat "$work/time.txt")")
  job=$(awk -v a="$reading" -v b="$writing" 'BEGIN { print a + b }')
  if [ "$(best "$ours" "$job")" != "$ours" ]; then
    ours=$job; ours_read=$reading; ours_write=$writing
  fi
done
rm -f "$work/time.txt" "$work/inner.txt"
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

# A ratio line with its goal, and which side is behind. Usage: goal NAME RATIO GOAL WORD
goal() {
  awk -v n="$1" -v r="$2" -v g="$3" -v w="$4" 'BEGIN {
    printf "  ratio %s = %s (goal %s): %s\n", n, r, g, (r + 0 <= g + 0) ? "met" : "BEHIND (ours " w ")" }'
}
echo "G4 TIFF writer on $pages fax pages (1728 x 2156), best of $rounds runs, alternating:"
echo "  tiffcp -c g4, whole process (reads, decodes, encodes, one file)   ${ref_time} s, ${ref_bytes} bytes"
echo "  ours: reads, encodes, one file a page (timed inside the program)  ${ours} s, ${ours_bytes} bytes"
echo "    of which reading the input ${ours_read} s, writing the pages ${ours_write} s"
echo "  ours, whole process with wine start-up                           ${whole} s"
goal "time ours / tiffcp, writer's work" "$(awk -v o="$ours" -v r="$ref_time" 'BEGIN { printf "%.2f", o / r }')" 1.0 slower
# The whole process too, wine's start-up included: the comparison a user of either tool meets.
information "time ours / tiffcp, whole process" "$whole" "$ref_time"
goal "size ours / tiffcp" "$(awk -v o="$ours_bytes" -v r="$ref_bytes" 'BEGIN { printf "%.3f", o / r }')" 1.0 larger
echo "  sampled pages decode to their input: $same"
echo "Busy cover page render (draw, read back, G4 TIFF), fine resolution: ${cover} s per page"
bash "$here/work.sh" "$build" || same=NO
[ "$same" = yes ] && [ -n "$cover" ]
