#!/usr/bin/env bash
# Mounts failing_fs.py at DIR/mnt over DIR/back with its rules in DIR/rules, for the tests of a
# queue whose files cannot be read. Needs root and python3-fusepy; without them DIR/ready is not
# written and the tests that need the volume are skipped.
set -uo pipefail
dir="${1:?folder}"
here="$(cd "$(dirname "$0")" && pwd)"
bash "$here/failing_down.sh" "$dir"
mkdir -p "$dir/back" "$dir/mnt"
: > "$dir/rules"
if [ "$(id -u)" != 0 ] || [ ! -e /dev/fuse ] || ! /usr/bin/python3 -c 'import fusepy' 2>/dev/null; then
  echo "no FUSE here: skipped"
  exit 0
fi
setsid /usr/bin/python3 "$here/failing_fs.py" "$dir/back" "$dir/mnt" "$dir/rules" \
  >"$dir/fs.log" 2>&1 </dev/null &
echo $! > "$dir/pid"
for _ in $(seq 100); do
  if mountpoint -q "$dir/mnt"; then
    echo ok > "$dir/ready"
    exit 0
  fi
  sleep 0.1
done
echo "the failing file system did not mount"; cat "$dir/fs.log"
exit 1
