#!/usr/bin/env bash
# Starts the built client under make run's own Wine prefix (BUILD/wine/run; the tests have theirs)
# on the display of the caller, where the desktop's window manager handles its windows, or on a
# virtual one when there is none. On its first start the client copies the INI file beside the
# program (made by the build) into the user's folder; its pickup folder is BUILD/pickup, where
# queued faxes land.
set -uo pipefail
build="${1:?build directory}"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/wine-env.sh" "$build" run
mkdir -p "$(realpath "$build")/pickup"
if [ -z "${DISPLAY:-}" ]; then
  trap wine_env_down EXIT INT TERM
  wine_env_up
else
  wine_locale_up
  wine_settings desktop
fi
echo "Tolvane runs in the tray; faxes are delivered into $(realpath "$build")/pickup"
HOME="$WINE_HOME" wine "$(realpath "$build")/src/KVClient/Tolvane.exe" "${@:2}"
