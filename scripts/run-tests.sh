#!/usr/bin/env bash
# Runs every test of a built tree under the private Wine world, and tears that world down after,
# also when tests fail or the run is interrupted.
set -uo pipefail
build="${1:?build directory}"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/wine-env.sh" "$build"
trap wine_env_down EXIT INT TERM
wine_env_up
export HOME="$WINE_HOME"
cd "$build" && ctest --output-on-failure -j "$(nproc)" ${CTEST_ARGS:-}
