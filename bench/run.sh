#!/usr/bin/env bash
# Benchmarks, each beside a reference tool in the same run, the two alternating; prints each ratio
# (ours / reference, lower is better) of the work timed inside our program beside its goal and says
# which pairs are behind; whole-process ratios, Wine's start-up included, are printed for
# information, without a goal.
set -uo pipefail
build="$(realpath "${1:?build directory}")"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../scripts/wine-env.sh" "$build"
source "$here/common.sh"
trap wine_env_down EXIT INT TERM
wine_env_up
export HOME="$WINE_HOME"

work="$build/bench-data"
mkdir -p "$work"
input="$work/input-100M.bin"
[ -f "$input" ] || head -c $((100 * 1024 * 1024)) /dev/urandom > "$input"

TIMEFORMAT=%R
# Warm both the page cache and the wine server before timing.
cat "$input" > /dev/null
{ time wine_cmd wine "$build/bench/base64_bench.exe" "$(winpath "$input")" "$(winpath "$work/ours.txt")" \
    > /dev/null; } 2> "$work/time.txt"
runs=$(runs_for "$(cat "$work/time.txt")")

# Best of the runs, the two tools alternating, each writing a new file (the previous output is
# removed before the timed part on both sides), and beside them the same program doing nothing:
# Wine's start-up, which no encoder can go below.
ref_time=""; ours_time=""; inner=""; floor=""
for _ in $(seq "$runs"); do
  rm -f "$work/reference.txt" "$work/ours.txt"
  { time base64 -w 60 "$input" > "$work/reference.txt" 2>/dev/null; } 2> "$work/time.txt"
  ref_time=$(best "$ref_time" "$(cat "$work/time.txt")")
  { time wine_cmd wine "$build/bench/base64_bench.exe" "$(winpath "$input")" "$(winpath "$work/ours.txt")" \
      > "$work/inner.txt" 2>/dev/null; } 2> "$work/time.txt"
  ours_time=$(best "$ours_time" "$(cat "$work/time.txt")")
  inner=$(best "$inner" "$(tr -d '\r' < "$work/inner.txt")")
  { time wine_cmd wine "$build/bench/base64_bench.exe" --nothing > /dev/null 2>&1; } 2> "$work/time.txt"
  floor=$(best "$floor" "$(cat "$work/time.txt")")
done

# Same text apart from the line ends (ours CR LF, base64 LF).
if tr -d '\r' < "$work/ours.txt" | cmp -s - "$work/reference.txt"; then same=yes; else same=NO; fi

echo "Base64FileEncoder on 100 MB (60-character lines), best of $runs runs:"
echo "  base64 -w 60                     ${ref_time} s"
echo "  Base64FileEncoder, whole process ${ours_time} s (wine start-up included)"
echo "  Base64FileEncoder, encoding only ${inner} s (timed inside the program)"
echo "  the same program doing nothing   ${floor} s (Wine's start-up and exit)"
verdict "base64 encoding only / base64 -w 60" "$inner" "$ref_time" 1.0
information "base64 whole process / base64 -w 60" "$ours_time" "$ref_time" "$floor"
echo "  output identical apart from CR LF: $same"
rm -f "$work/ours.txt" "$work/reference.txt" "$work/time.txt" "$work/inner.txt"

# The fax request builder on the same input (bench/messages).
bash "$here/messages/run.sh" "$build" "$input" || same=NO
# SMTP delivery beside curl (bench/smtp).
bash "$here/smtp/run.sh" "$build" || same=NO
# The G4 TIFF writer beside tiffcp, and a cover page render (bench/cover).
bash "$here/cover/run.sh" "$build" || same=NO
[ "$same" = yes ]
