#!/usr/bin/env bash
# Stops the servers peers_up.sh started in DIR.
dir="${1:?folder}"
here="$(cd "$(dirname "$0")" && pwd)"
bash "$here/exim_down.sh" "$dir" main
for name in scripted port465; do
  [ -f "$dir/$name.pid" ] || continue
  pid="$(cat "$dir/$name.pid")"
  kill "$pid" 2>/dev/null || true
  for _ in $(seq 1 100); do [ -d "/proc/$pid" ] || break; sleep 0.05; done
  rm -f "$dir/$name.pid"
done
bash "$here/exim_down.sh" "$dir" implicit
rm -f "$dir/scripted.ports" "$dir/port465.port"
bash "$here/exim_home.sh" "$dir" remove
exit 0
