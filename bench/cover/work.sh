#!/usr/bin/env bash
# The cover files that ask for the platform's slowest drawing, each rendered as the preview renders
# it (draw, read back, G4 TIFF, timed inside the program): the page's time beside the goal of under
# a second, so that no cover holds the composer. Called by bench/cover/run.sh with the Wine world
# up; alone: bash bench/cover/work.sh BUILD --up
# Usage: work.sh BUILD [--up]
set -uo pipefail
build="$(realpath "${1:?build directory}")"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../../scripts/wine-env.sh" "$build"
source "$here/../common.sh"
if [ "${2:-}" = --up ]; then
  trap wine_env_down EXIT INT TERM
  wine_env_up
  export HOME="$WINE_HOME"
fi
work="$build/bench-data/cover-work"
rm -rf "$work"
mkdir -p "$work"
out=$(wine_cmd wine "$build/bench/cover/cover_work_bench.exe" "$(winpath "$work")" | tr -d '\r')
echo "Cover pages that ask for the slowest drawing, one page each (draw, read back, G4 TIFF):"
[ -n "$out" ] || { echo "  cover_work_bench failed"; exit 1; }
echo "$out" | awk '{
  printf "  %-50s %7.3f s per page (file %d bytes, goal under a second): %s\n", $1, $2, $3,
    ($2 + 0 < 1) ? "met" : "BEHIND (slower)"
  if ($2 + 0 >= 1) behind = 1 }
  END { exit behind }'
