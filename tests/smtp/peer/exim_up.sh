#!/usr/bin/env bash
# Starts a private exim on 127.0.0.1 for the tests and writes DIR/NAME.ports (the ports in the
# order of CERTS below, or "465"). NAME "main" listens on eight free ports of 42200-42299, one per
# certificate of certs.sh, offering STARTTLS with it; NAME "implicit" listens on port 465 with TLS
# on connect and the good certificate, waiting while another run holds that port.
set -euo pipefail
dir="${1:?folder}"; name="${2:?main or implicit}"
here="$(cd "$(dirname "$0")" && pwd)"
mkdir -p "$dir/log"
# The certificates stay in DIR from run to run (the test prefix keeps trusting the same CA); exim
# reads copies in its own folder.
bash "$here/certs.sh" "$dir"
home="$(bash "$here/exim_home.sh" "$dir")"
cp "$dir"/*.crt "$dir"/*.key "$home/"
chgrp Debian-exim "$home"/*.key; chmod 640 "$home"/*.key
mkdir -p "$home/spool-$name"
chown Debian-exim:Debian-exim "$home/spool-$name"
pidfile="$dir/$name.pid"
port_free() { ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

CERTS=(server untrusted wrongname unknown-nochain unknown-chain expired notyet wrongusage)

start() {  # ports (colon-separated)
  local conf="$home/$name.conf"
  sed -e "s|@DIR@|$home|g" -e "s|@NAME@|$name|g" "$here/exim.conf.in" > "$conf"
  chgrp Debian-exim "$conf"; chmod 640 "$conf"
  rm -f "$pidfile"
  setsid exim4 -C "$conf" -bdf -oX "$1" -oP "$home/$name.pid" >"$dir/log/$name-daemon.out" 2>&1 </dev/null &
  local pid=$!
  for _ in $(seq 1 100); do
    if ! kill -0 "$pid" 2>/dev/null || [ -n "$(ps -o stat= -p "$pid" | grep Z)" ]; then wait "$pid" 2>/dev/null; return 1; fi
    if ! port_free "${1%%:*}"; then echo "$pid" > "$pidfile"; return 0; fi
    sleep 0.05
  done
  kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; return 1
}

if [ "$name" = implicit ]; then
  for _ in $(seq 1 600); do
    if port_free 465 && start 465; then echo 465 > "$dir/$name.ports"; exit 0; fi
    sleep 0.5
  done
  echo "port 465 stayed busy" >&2; exit 1
fi
for base in $(seq 42200 8 42292); do
  ports=()
  for i in "${!CERTS[@]}"; do ports+=($((base + i))); done
  free=1
  for p in "${ports[@]}"; do port_free "$p" || free=0; done
  [ "$free" = 1 ] || continue
  : > "$home/certs.map"
  for i in "${!CERTS[@]}"; do echo "${ports[$i]}: ${CERTS[$i]}" >> "$home/certs.map"; done
  chmod 644 "$home/certs.map"
  if start "$(IFS=:; echo "${ports[*]}")"; then echo "${ports[*]}" > "$dir/$name.ports"; exit 0; fi
done
echo "no free ports for exim" >&2; cat "$dir/log/$name-daemon.out" >&2 || true; exit 1
