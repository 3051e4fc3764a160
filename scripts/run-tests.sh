#!/usr/bin/env bash
# Runs every test of a built tree under the private Wine world, and tears that world down after,
# also when tests fail or the run is interrupted.
# Run by a test inside such a run (TOLVANE_TEST_WORLD is set), it runs the given tree's tests in
# the world that is up, with the very arguments make test uses: the harness's own test runs its
# sample cases so, and a second world must not tear down the one the run stands in.
set -uo pipefail
build="${1:?build directory}"
here="$(cd "$(dirname "$0")" && pwd)"
if [ -z "${TOLVANE_TEST_WORLD:-}" ]; then
  source "$here/wine-env.sh" "$build"
  trap wine_env_down EXIT INT TERM
  wine_env_up
  export HOME="$WINE_HOME"
  export TOLVANE_TEST_WORLD="$WINE_ROOT"
fi
# A case whose program Wine failed to start gets one more start from scripts/gtest-verdict.sh;
# any other failure stands.
# Listing a program's tests starts it under Wine as well, and one failed start there ends the whole
# run before any test: list first, up to three times (a listing that succeeded is kept until the
# program changes).
cd "$build" || exit 1
for _ in 1 2 3; do ctest -N > /dev/null 2>&1 && break; done
ctest --output-on-failure -j "$(nproc)" ${CTEST_ARGS:-}
