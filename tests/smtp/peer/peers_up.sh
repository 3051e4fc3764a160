#!/usr/bin/env bash
# Starts the servers the SMTP tests talk to, in DIR: exim on free ports of 42200-42299, the lender
# of port 465 (exim with TLS on connect there, only while a test holds it) and the scripted servers.
set -euo pipefail
dir="${1:?folder}"
here="$(cd "$(dirname "$0")" && pwd)"
mkdir -p "$dir/log"
# Each run reads only what it delivered itself: exim gets a new folder (exim_home.sh).
bash "$here/exim_home.sh" "$dir" remove
bash "$here/exim_up.sh" "$dir" main
rm -f "$dir/scripted.ports" "$dir/port465.port"
setsid /usr/bin/python3 "$here/scripted_smtp.py" "$dir" >"$dir/log/scripted.out" 2>&1 </dev/null &
echo $! > "$dir/scripted.pid"
setsid /usr/bin/python3 "$here/port465.py" "$dir" >"$dir/log/port465.out" 2>&1 </dev/null &
echo $! > "$dir/port465.pid"
for _ in $(seq 1 200); do [ -f "$dir/scripted.ports" ] && [ -f "$dir/port465.port" ] && exit 0; sleep 0.05; done
echo "the scripted servers did not start" >&2; cat "$dir/log/scripted.out" "$dir/log/port465.out" >&2; exit 1
