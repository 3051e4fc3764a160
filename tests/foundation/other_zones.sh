#!/usr/bin/env bash
# Checks the zone of the mail Date header under real time zones other than the test world's own.
# Wine takes its zone from TZ when its server starts, so the check runs under its own server, over
# a copy of the test prefix (the large system folders, which nothing here writes, are hard-linked:
# the copy sits beside the prefix, as the temporary folder may be another file system).
set -uo pipefail
exe="${1:?test program}"
: "${WINEPREFIX:?run under the test world}"
work="$(mktemp -d "$(dirname "$WINEPREFIX")/zones.XXXXXX")"
prefix="$work/prefix"
cleanup() {
  WINEPREFIX="$prefix" timeout 20 wineserver -k >/dev/null 2>&1 || true
  WINEPREFIX="$prefix" timeout 20 wineserver -w >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT INT TERM
mkdir -p "$prefix/drive_c/windows"
cp -a "$WINEPREFIX"/.update-timestamp "$WINEPREFIX"/*.reg "$WINEPREFIX/dosdevices" "$prefix/"
for entry in "$WINEPREFIX"/drive_c/* "$WINEPREFIX"/drive_c/windows/*; do
  case "${entry#"$WINEPREFIX"/drive_c/}" in
    windows) ;;
    windows/system32|windows/syswow64|windows/winsxs) cp -al "$entry" "$prefix/drive_c/windows/" ;;
    *) cp -a "$entry" "$prefix/drive_c/${entry#"$WINEPREFIX"/drive_c/}" ;;
  esac
done

status=0
# zone, then the offsets it may show (standard and daylight time)
for case in "Asia/Kolkata +0530" "America/St_Johns -0330 -0230" "America/New_York -0500 -0400" "Asia/Tokyo +0900"; do
  set -- $case
  zone="$1"; shift
  WINEPREFIX="$prefix" timeout 20 wineserver -k >/dev/null 2>&1
  WINEPREFIX="$prefix" timeout 20 wineserver -w >/dev/null 2>&1
  TZ="$zone" WINEPREFIX="$prefix" wineserver -p >/dev/null 2>&1 </dev/null
  if TZ="$zone" WINEPREFIX="$prefix" TOLVANE_EXPECT_ZONE="$*" timeout -k 5 120 wine "$exe" \
      --child=ZoneMatchesTheEnvironment </dev/null >"$work/out.txt" 2>&1; then
    echo "$zone: ok"
  else
    echo "$zone: FAILED"; tr -d '\r' < "$work/out.txt"; status=1
  fi
done
exit $status
