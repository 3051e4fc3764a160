#!/usr/bin/env bash
# The fax request builder with a large attachment beside `base64 -w 60` of the same file, and its
# peak memory for two attachment sizes (flat when the attachment is streamed). Called by
# bench/run.sh with the Wine world up. Usage: run.sh BUILD INPUT
set -uo pipefail
build="$(realpath "${1:?build directory}")"
input="${2:?input file}"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../../scripts/wine-env.sh" "$build"
source "$here/../common.sh"
work="$build/bench-data/messages"
small="$build/bench-data/input-10M.bin"
[ -f "$small" ] || head -c $((10 * 1024 * 1024)) "$input" > "$small"

# An empty queue, made outside the timed part (as the reference's previous output is removed).
fresh_queue() { rm -rf "$work"; mkdir -p "$work"; }
# One build into the fresh queue; prints "seconds peakMB setupSeconds", leaves the message in $work/queue.
build_once() {
  wine_cmd wine "$build/bench/messages/fax_message_bench.exe" "$(winpath "$work")" "$(winpath "$1")" 2>/dev/null |
    tr -d '\r'
}

TIMEFORMAT=%R
ref_time=""; ours=""; ours_whole=""; peak=""; floor=""; setup=""
fresh_queue
{ time build_once "$input" > /dev/null; } 2> "$build/bench-data/time.txt"
runs=$(runs_for "$(cat "$build/bench-data/time.txt")")
for _ in $(seq "$runs"); do
  rm -f "$build/bench-data/reference.txt"
  { time base64 -w 60 "$input" > "$build/bench-data/reference.txt" 2>/dev/null; } 2> "$build/bench-data/time.txt"
  ref_time=$(best "$ref_time" "$(cat "$build/bench-data/time.txt")")
  fresh_queue
  { time build_once "$input" > "$build/bench-data/inner.txt"; } 2> "$build/bench-data/time.txt"
  ours_whole=$(best "$ours_whole" "$(cat "$build/bench-data/time.txt")")
  read -r seconds peak took < "$build/bench-data/inner.txt"
  ours=$(best "$ours" "$seconds")
  setup=$(best "$setup" "$took")
  { time wine_cmd wine "$build/bench/messages/fax_message_bench.exe" --nothing > /dev/null 2>&1; } 2> "$build/bench-data/time.txt"
  floor=$(best "$floor" "$(cat "$build/bench-data/time.txt")")
done
message="$(ls "$work"/queue/FXG*.MSG 2>/dev/null | head -n1)"
# The message holds the reference text as its attachment body (CR LF line ends).
if [ -n "$message" ] && tr -d '\r' < "$message" | grep -v -e '^--' -e ':' -e '^$' -e '^"' |
   cmp -s - "$build/bench-data/reference.txt"; then same=yes; else same=NO; fi
small_peak=$(fresh_queue; build_once "$small" | awk '{ print $2 }')

echo "Fax request with a 100 MB attachment (BuildFaxMessage), best of $runs runs, alternating:"
echo "  base64 -w 60                        ${ref_time} s"
echo "  BuildFaxMessage, whole process      ${ours_whole} s (wine start-up included)"
echo "  BuildFaxMessage, build only         ${ours} s (timed inside the program)"
echo "  its set-up before the build         ${setup} s (folders, INI file, settings store; inside the program)"
echo "  the same program doing nothing      ${floor} s (Wine's start-up and exit)"
verdict "fax request build only / base64 -w 60" "$ours" "$ref_time" 1.0
information "fax request whole process / base64 -w 60" "$ours_whole" "$ref_time" "$floor"
echo "  peak working set: ${small_peak} MB with 10 MB, ${peak} MB with 100 MB (flat when streamed)"
echo "  attachment body identical to base64 -w 60 apart from CR LF: $same"
rm -rf "$work" "$build/bench-data/reference.txt" "$build/bench-data/time.txt" "$build/bench-data/inner.txt"
[ "$same" = yes ]
