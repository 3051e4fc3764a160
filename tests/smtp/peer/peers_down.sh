#!/usr/bin/env bash
# Stops the servers peers_up.sh started in DIR.
dir="${1:?folder}"
here="$(cd "$(dirname "$0")" && pwd)"
bash "$here/exim_down.sh" "$dir" main
bash "$here/exim_down.sh" "$dir" implicit
if [ -f "$dir/scripted.pid" ]; then
  pid="$(cat "$dir/scripted.pid")"
  kill "$pid" 2>/dev/null || true
  for _ in $(seq 1 100); do [ -d "/proc/$pid" ] || break; sleep 0.05; done
  rm -f "$dir/scripted.pid" "$dir/scripted.ports"
fi
exit 0
