# Shared by the bench scripts: a Unix path as Wine's Windows path, and the smaller of two timings
# (the first may be empty).
winpath() { local p="Z:$1"; echo "${p//\//\\}"; }
best() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b + 0 < a + 0) ? b : a }'; }
# The line of one pair: the ratio ours / reference beside its goal, and whether ours is behind; a
# goal other than 1.0 comes with its reason.
# Usage: verdict NAME OURS REFERENCE GOAL [REASON]
verdict() {
  awk -v n="$1" -v o="$2" -v r="$3" -v g="$4" -v why="${5:-}" 'BEGIN {
    x = o / r; printf "  ratio %s = %.2f (goal %s%s): %s\n", n, x, g, (why == "" ? "" : ", " why),
      (x <= g + 0 ? "met" : "BEHIND (ours slower)") }'
}
# The line of a whole-process pair, for information: no goal, since Wine's start-up is part of it,
# which is no work of ours and grows with the machine's load (goals set from such a pair fell below
# the start-up alone). FLOOR, where measured, is that start-up: the same program doing nothing.
# Usage: information NAME OURS REFERENCE [FLOOR]
information() {
  awk -v n="$1" -v o="$2" -v r="$3" -v f="${4:-}" 'BEGIN {
    printf "  ratio %s = %.2f (information, no goal: Wine start-up included", n, o / r
    if (f != "") printf "; alone it is %.2f of the reference", f / r
    print ")" }'
}
# Runs of a pair, alternating: five when one run takes under a second, else three.
runs_for() { awk -v t="$1" 'BEGIN { print (t + 0 < 1) ? 5 : 3 }'; }
