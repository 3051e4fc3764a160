#!/usr/bin/env bash
# Removes what volume_up.sh made.
dir="${1:?folder}"
rm -f "${WINEPREFIX:-/nonexistent}/dosdevices/t:" "${WINEPREFIX:-/nonexistent}/dosdevices/r:" "$dir/drives"
for m in scratch readonly; do
  if mountpoint -q "$dir/$m"; then umount "$dir/$m" || umount -l "$dir/$m"; fi
done
exit 0
