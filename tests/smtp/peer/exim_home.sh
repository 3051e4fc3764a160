#!/usr/bin/env bash
# exim drops its rights to the Debian-exim user, who may not enter DIR (a checkout under a home of
# mode 700). Its config, spool, logs, maildir and certificates therefore live in a private folder
# made for the run in the temporary folder and handed to that user; DIR/exim links to it.
# Usage: exim_home.sh DIR          prints the folder, making it (and the link) when missing
#        exim_home.sh DIR remove   removes the folder and the link
set -euo pipefail
dir="${1:?folder}"
link="$dir/exim"
if [ "${2:-}" = remove ]; then
  [ -L "$link" ] && rm -rf "$(readlink "$link")"
  rm -f "$link"
  exit 0
fi
if [ ! -L "$link" ] || [ ! -d "$(readlink "$link")" ]; then
  mkdir -p "$dir"
  rm -f "$link"
  home="$(mktemp -d "${TMPDIR:-/tmp}/tolvane-exim.XXXXXX")"
  mkdir -p "$home/log" "$home/maildir"
  chown -R Debian-exim:Debian-exim "$home"
  chmod 700 "$home"
  if ! runuser -u Debian-exim -- test -w "$home/log"; then
    echo "user Debian-exim cannot reach $home: set TMPDIR to a folder it can enter" >&2
    rm -rf "$home"; exit 1
  fi
  ln -s "$home" "$link"
fi
readlink "$link"
