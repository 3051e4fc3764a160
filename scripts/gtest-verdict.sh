#!/usr/bin/env bash
# Runs one GoogleTest case (the command after this script: the program under Wine with its
# --gtest_filter) and gives ctest its verdict. The case passes only when its program ends with exit
# code 0 and GoogleTest reports it passed: under Wine a program that dies (a stack overflow) can end
# with exit code 0 before GoogleTest's verdict, and one that passed can still crash at its exit.
# A case GoogleTest skipped ends with code 0: its "[  SKIPPED ]" makes it a skip for ctest.
# The listing of the cases runs as it is.
set -uo pipefail
case " $* " in
  *" --gtest_list_tests "*) exec "$@" ;;
esac

log="$(mktemp)"
trap 'rm -f "$log"' EXIT
"$@" 2>&1 | tee "$log"
code=${PIPESTATUS[0]}
if [ "$code" -ne 0 ]; then
  echo "verdict: failed, the program ended with exit code $code"
  exit 1
fi
# The program writes CR LF line ends.
if tr -d '\r' < "$log" | grep -q '^\[  PASSED  \] 1 test\.$'; then
  exit 0
fi
if tr -d '\r' < "$log" | grep -q '^\[  SKIPPED \] 1 test[.,]'; then
  exit 0
fi
echo "verdict: failed, the program ended with exit code 0 before GoogleTest's verdict"
exit 1
