#!/usr/bin/env bash
# Starts the built client under the project's Wine prefix on the display of the caller (or a
# virtual one when there is none).
set -uo pipefail
build="${1:?build directory}"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/wine-env.sh" "$build"
if [ -z "${DISPLAY:-}" ]; then
  trap wine_env_down EXIT INT TERM
  wine_env_up
else
  wine_locale_up
fi
HOME="$WINE_HOME" wine "$(realpath "$build")/src/KVClient/Tolvane.exe" "${@:2}"
