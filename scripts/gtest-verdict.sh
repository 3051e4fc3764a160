#!/usr/bin/env bash
# Runs one test under Wine (the command after this script and its mode) and gives ctest its
# verdict. Under Wine a program that dies (a stack overflow) can end with exit code 0 before its
# verdict, and one that passed can still crash at its exit: a test passes only when its program
# ends with exit code 0 and says it passed.
#   gtest-verdict.sh COMMAND...             one GoogleTest case (the command's --gtest_filter):
#                                           GoogleTest reports it passed, or skipped it (a skip)
#   gtest-verdict.sh --cases COMMAND...     a GoogleTest program's cases: every case it ran passed
#   gtest-verdict.sh --done LINE COMMAND... a program of our own: LINE is its last line
# The verdict is read from the program's own output (its stdout): Wine writes its messages to
# stderr, also after the program's last line.
# ctest's skip pattern ("[  SKIPPED ]", set by the listing) wins over any exit code, so GoogleTest's
# skip marks are passed on lower-cased, every one on a line, and the mark is said again only for a
# real skip.
# A program that Wine failed to start gets one more start; no other failure does. Wine's failed
# start prints nothing but its own message, in one of two shapes: its loader could not open the
# file ('wine: failed to open "FILE": STATUS' on stderr, exit code the status's low byte), or it
# handed the file to start.exe, which could not start it either (two lines on stdout: that it could
# not start it, in the prefix's language, then "ShellExecuteEx ..."; exit code 1).
# The listing of the cases runs as it is.
set -uo pipefail
case " $* " in
  *" --gtest_list_tests "*) exec "$@" ;;
esac
mode=case
done_line=""
case "${1:-}" in
  --cases) mode=cases; shift ;;
  --done) mode=done; done_line="$2"; shift 2 ;;
esac

out="$(mktemp)"
err="$(mktemp)"
trap 'rm -f "$out" "$err"' EXIT
code=0

# start.exe's first line in the Japanese prefix (code page 932, read here as UTF-8).
START_EXE_FAILED='アプリケーションを開始できません。もしくは、指定したファイルにアプリケーションが関連付けられていません。'

# The program writes CR LF line ends. Readers read the whole file (no grep -q): with pipefail a
# writer cut off early would fail the test.
output() { tr -d '\r' < "$out"; }

# The output goes to files, not pipes: a background process that the program starts (Wine's
# desktop process, started by whichever program first needs it) inherits them and can keep a pipe
# open long after the program has ended. tail passes both on to ctest as they come (skip marks
# rewritten) and stops when the program ends, not when the files are closed: at a test's time limit
# ctest kills the whole process tree with SIGKILL, and what was passed on by then is what it shows.
run() {
  "$@" > "$out" 2> "$err" &
  local program=$!
  tail -q -s 0.1 -n +1 -f --pid="$program" "$out" "$err" | sed -u 's/\[  SKIPPED \]/[  skipped ]/g'
  wait "$program"
  code=$?
}

# Wine's own failed start: a failing exit code, and of all the program printed, on either stream,
# nothing but one of Wine's two messages.
not_started() {
  [ "$code" -ne 0 ] || return 1
  local said lines
  said="$(cat "$out" "$err" | tr -d '\r' | iconv -c -f CP932 -t UTF-8 | sed '/^$/d')"
  lines="$(printf '%s\n' "$said" | wc -l)"
  case "$said" in
    'wine: failed to open '*) [ "$lines" -eq 1 ] ;;
    "$START_EXE_FAILED"$'\n''ShellExecuteEx '*) [ "$lines" -eq 2 ] ;;
    *) return 1 ;;
  esac
}

fail() {
  echo "verdict: failed, $1"
  exit 1
}

run "$@"
if not_started; then
  echo "verdict: Wine did not start the program; one more start"
  run "$@"
fi
[ "$code" -eq 0 ] || fail "the program ended with exit code $code"
case $mode in
  case)
    output | grep '^\[  PASSED  \] 1 test\.$' >/dev/null && exit 0
    if output | grep '^\[  SKIPPED \] 1 test[.,]' >/dev/null; then
      echo "verdict: skipped, [  SKIPPED ] 1 test"
      exit 0
    fi
    fail "the program ended with exit code 0 before GoogleTest's verdict" ;;
  cases)
    ran="$(output | sed -n 's/^\[==========\] \([0-9]*\) tests\{0,1\} from .* ran\..*/\1/p' | tail -n 1)"
    passed="$(output | sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\{0,1\}\.$/\1/p' | tail -n 1)"
    [ -n "$ran" ] || fail "the program ended with exit code 0 before GoogleTest's summary"
    [ "$ran" -gt 0 ] && [ "$passed" = "$ran" ] && exit 0
    fail "GoogleTest reports ${passed:-0} of $ran cases passed" ;;
  done)
    [ "$(output | sed '/^$/d' | tail -n 1)" = "$done_line" ] && exit 0
    fail "the program ended with exit code 0 before its last line \"$done_line\"" ;;
esac
