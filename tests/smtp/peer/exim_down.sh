#!/usr/bin/env bash
# Stops the exim that exim_up.sh started under NAME and waits until it has gone.
dir="${1:?folder}"; name="${2:?name}"
pidfile="$dir/$name.pid"
[ -f "$pidfile" ] || exit 0
pid="$(cat "$pidfile")"
kill "$pid" 2>/dev/null || true
for _ in $(seq 1 100); do
  [ -d "/proc/$pid" ] && ! grep -q '^State:.*Z' "/proc/$pid/status" 2>/dev/null || break
  sleep 0.05
done
rm -f "$pidfile" "$dir/$name.ports"
exit 0
