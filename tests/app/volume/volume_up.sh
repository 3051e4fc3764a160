#!/usr/bin/env bash
# Volumes of their own for the queue and pickup tests, mapped into the private Wine prefix:
#   T:  a tmpfs of SIZE (default 48m) at DIR/scratch, so a move into it crosses volumes and a test
#       can fill it up;
#   R:  a read-only tmpfs at DIR/readonly holding one queued message, FXG000000001.MSG.
# Needs root (the tests run as root); without it DIR/drives is not written and the tests that need
# the volumes are skipped.
set -uo pipefail
dir="${1:?folder}"
size="${2:-48m}"
devices="${WINEPREFIX:?}/dosdevices"
mkdir -p "$dir/scratch" "$dir/readonly" "$devices"
rm -f "$dir/drives"
mountpoint -q "$dir/scratch" && umount "$dir/scratch"
mountpoint -q "$dir/readonly" && umount "$dir/readonly"
mount -t tmpfs -o "size=$size,mode=0777" tolvane-scratch "$dir/scratch" 2>/dev/null || { echo "no tmpfs: skipped"; exit 0; }
mount -t tmpfs -o "size=1m,mode=0777" tolvane-readonly "$dir/readonly" || exit 1
printf 'Subject: read-only queue\r\nX-Pellinor-Deliver-To: fax@readonly.test\r\n\r\nbody\r\n' > "$dir/readonly/FXG000000001.MSG"
mount -o remount,ro "$dir/readonly" || exit 1
ln -sfn "$dir/scratch" "$devices/t:"
ln -sfn "$dir/readonly" "$devices/r:"
echo "T: R:" > "$dir/drives"
