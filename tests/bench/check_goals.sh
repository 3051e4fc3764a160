#!/usr/bin/env bash
# The goals `make bench` prints: the ratios of the work timed inside our programs held to 1.0, the
# single 100 MB SMTP message to 1.15 with its reason, and the whole-process ratios (Wine's start-up
# included) printed for information, with no goal. Checks the lines the bench's helpers print for
# given figures, and the goal of every ratio the bench scripts print, against the table below.
# Usage: check_goals.sh SOURCE_DIR
set -uo pipefail
bench="${1:?source directory}/bench"
wrong=0

# Every line with its figures, as a reader of `make bench` sees it.
lines() (
  source "$bench/common.sh"
  verdict "x / y" 0.35 1.0 1.0
  verdict "x / y" 1.20 1.0 1.0
  verdict "x / y" 1.10 1.0 1.15 "for a reason"
  verdict "x / y" 1.20 1.0 1.15 "for a reason"
  information "x / y" 3.0 1.0 0.8
  information "x / y" 3.0 1.0
)
expected_lines='  ratio x / y = 0.35 (goal 1.0): met
  ratio x / y = 1.20 (goal 1.0): BEHIND (ours slower)
  ratio x / y = 1.10 (goal 1.15, for a reason): met
  ratio x / y = 1.20 (goal 1.15, for a reason): BEHIND (ours slower)
  ratio x / y = 3.00 (information, no goal: Wine start-up included; alone it is 0.80 of the reference)
  ratio x / y = 3.00 (information, no goal: Wine start-up included)'
if ! diff <(echo "$expected_lines") <(lines 2>&1); then
  echo "WRONG: the printed lines (< expected, > printed)"
  wrong=1
fi

# The goal each script prints, read from its calls of the line helpers: the calls alone (a call
# continued on the next line joined) run with helpers that print their name and goal instead.
goals() (
  set +u  # the figures are not there
  verdict() { printf 'goal %s | %s | %s\n' "$1" "$4" "${5:-}"; }
  goal() { printf 'goal %s | %s | \n' "$1" "$3"; }
  information() { printf 'information %s\n' "$1"; }
  for script in run.sh messages/run.sh smtp/run.sh cover/run.sh; do
    source <(sed -e ':a' -e '/\\$/N; s/\\\n//; ta' "$bench/$script" |
             grep -E '^[[:space:]]*(verdict|goal|information) ') 2>/dev/null
  done
)
expected_goals='goal base64 encoding only / base64 -w 60 | 1.0 | 
information base64 whole process / base64 -w 60
goal fax request build only / base64 -w 60 | 1.0 | 
information fax request whole process / base64 -w 60
goal SMTP session / curl, 50 x 1 MB | 1.0 | 
goal SMTP session / curl, 1 x 100 MB | 1.15 | since exim takes a 100 MB message at one of two speeds, whoever sends it
goal client flush / curl, 1,000 faxes of 20 kB | 1.0 | 
goal time ours / tiffcp, writer'"'"'s work | 1.0 | 
information time ours / tiffcp, whole process
goal size ours / tiffcp | 1.0 | '
if ! diff <(echo "$expected_goals") <(goals); then
  echo "WRONG: the goals the bench scripts print (< expected, > printed)"
  wrong=1
fi
[ "$wrong" = 0 ] && echo "every goal as expected"
exit "$wrong"
