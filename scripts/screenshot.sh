#!/usr/bin/env bash
# Looks at a window as a user would: starts a program of the built tree under the private Wine
# world on a virtual display, waits, saves the whole screen as a PNG and ends the program.
# Usage: scripts/screenshot.sh BUILD OUT.png SECONDS PROGRAM [ARG ...]
# A driver (a test program that opens the window and keeps it open) works as PROGRAM too.
set -uo pipefail
build="${1:?build directory}"; out="${2:?png file}"; wait_s="${3:?seconds}"; shift 3
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/wine-env.sh" "$build"
trap wine_env_down EXIT INT TERM
wine_env_up
HOME="$WINE_HOME" setsid timeout -k 5 $((wait_s + 30)) wine "$@" </dev/null >/dev/null 2>&1 &
pid=$!
sleep "$wait_s"
import -display "$DISPLAY" -window root "$out"
kill -- -"$pid" 2>/dev/null; wait "$pid" 2>/dev/null
echo "saved $out"
