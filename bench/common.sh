# Shared by the bench scripts: a Unix path as Wine's Windows path, and the smaller of two timings
# (the first may be empty).
winpath() { local p="Z:$1"; echo "${p//\//\\}"; }
best() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b + 0 < a + 0) ? b : a }'; }
