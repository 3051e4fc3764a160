#!/usr/bin/env bash
# Starts every server the SMTP tests talk to, in DIR: exim on free ports of 42200-42299, exim on
# port 465 (waiting while another run holds it) and the scripted servers.
set -euo pipefail
dir="${1:?folder}"
here="$(cd "$(dirname "$0")" && pwd)"
mkdir -p "$dir"
# Each run reads only what it delivered itself.
rm -rf "$dir/maildir"
bash "$here/exim_up.sh" "$dir" main
bash "$here/exim_up.sh" "$dir" implicit
rm -f "$dir/scripted.ports"
setsid /usr/bin/python3 "$here/scripted_smtp.py" "$dir" >"$dir/log/scripted.out" 2>&1 </dev/null &
echo $! > "$dir/scripted.pid"
for _ in $(seq 1 200); do [ -f "$dir/scripted.ports" ] && exit 0; sleep 0.05; done
echo "the scripted servers did not start" >&2; cat "$dir/log/scripted.out" >&2; exit 1
