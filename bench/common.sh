# Shared by the bench scripts: a Unix path as Wine's Windows path, and the smaller of two timings
# (the first may be empty).
winpath() { local p="Z:$1"; echo "${p//\//\\}"; }
best() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b + 0 < a + 0) ? b : a }'; }
# The line of one pair: the ratio ours / reference beside its goal, and whether ours is behind.
# Usage: verdict NAME OURS REFERENCE GOAL
verdict() {
  awk -v n="$1" -v o="$2" -v r="$3" -v g="$4" 'BEGIN {
    x = o / r; printf "  ratio %s = %.2f (goal %s): %s\n", n, x, g, (x <= g + 0 ? "met" : "BEHIND (ours slower)") }'
}
# Runs of a pair, alternating: five when one run takes under a second, else three.
runs_for() { awk -v t="$1" 'BEGIN { print (t + 0 < 1) ? 5 : 3 }'; }
