#!/usr/bin/env bash
# Removes what failing_up.sh made: the mount, its process and the backing files.
dir="${1:?folder}"
rm -f "$dir/ready"
if mountpoint -q "$dir/mnt" 2>/dev/null; then umount "$dir/mnt" || umount -l "$dir/mnt"; fi
if [ -f "$dir/pid" ]; then
  pid="$(cat "$dir/pid")"
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill "$pid" 2>/dev/null
  rm -f "$dir/pid"
fi
rm -rf "$dir/back"
exit 0
