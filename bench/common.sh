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
# What a whole-process goal leaves for the work once Wine's start-up is paid.
# Usage: floor_line FLOOR REFERENCE GOAL
floor_line() {
  awk -v f="$1" -v r="$2" -v g="$3" 'BEGIN {
    a = r * g; printf "  the goal allows %.3f s for the whole process; Wine start-up alone takes %.3f s (%.2f of the reference): ", a, f, f / r
    if (a > f) printf "%.3f s left for the work\n", a - f; else print "the goal is below the start-up floor" }'
}
