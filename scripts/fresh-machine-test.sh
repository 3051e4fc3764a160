#!/usr/bin/env bash
# Tries the README's set-up as a new user would: builds a minimal Debian 12 root with debootstrap
# (the mirror of this machine's apt sources), mounts a tmpfs on its /tmp, clones the current
# commit into its /root, and runs there the commands of the README's first code block exactly as
# written, in their order. `make run` is given a virtual display and counts as passed when the
# client is still running after a while; a screenshot of it is kept. Prints each command's time and
# result. Not part of `make test`: it needs root, the package registry and about an hour.
# Usage: scripts/fresh-machine-test.sh [WORK_DIR]   (default: a new folder in /var/tmp)
# WORK_DIR keeps the logs and the screenshot; the root inside it is removed at the end
# (KEEP_ROOT=1 keeps it, unmounted).
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/.." && pwd)"
[ "$(id -u)" = 0 ] || { echo "run as root (debootstrap, chroot, mounts)" >&2; exit 2; }
work="${1:-$(mktemp -d /var/tmp/tolvane-fresh.XXXXXX)}"
mkdir -p "$work"; work="$(realpath "$work")"
root="$work/root"
checkout=/root/tolvane
logs="$work/logs"
mkdir -p "$logs"
RUN_WAIT="${RUN_WAIT:-20}"   # seconds the client must stay up under `make run`

say() { echo "[$(date -u +%H:%M:%S)] $*"; }

commit="$(git -C "$repo" rev-parse HEAD)" || exit 2
[ -z "$(git -C "$repo" status --porcelain --untracked-files=no)" ] ||
  say "note: uncommitted changes are not part of the test (it clones $commit)"

# The README's commands: the first fenced block, comments and blank lines dropped.
mapfile -t commands < <(git -C "$repo" show "$commit:README.md" |
  awk '/^```/ { if (inside) exit; inside = 1; next } inside' | sed -e 's/[[:space:]]*#.*$//' -e '/^[[:space:]]*$/d')
[ ${#commands[@]} -gt 0 ] || { echo "no commands found in README.md" >&2; exit 2; }

# The mirror this machine installs from (the first deb source naming bookworm).
mirror="$(awk '/^URIs:/ { uri = $2 } /^Suites:/ && / bookworm( |$)/ { print uri; exit }' \
  /etc/apt/sources.list.d/debian.sources 2>/dev/null)"
[ -n "$mirror" ] || mirror="$(awk '$1 == "deb" && $3 == "bookworm" { print $2; exit }' /etc/apt/sources.list 2>/dev/null)"
[ -n "$mirror" ] || { echo "no bookworm mirror in the apt sources" >&2; exit 2; }

xvfb_pid=""
# Every process whose root is the fresh root (all were started by this script).
root_pids() {
  local p
  for p in /proc/[0-9]*; do
    [ "$(readlink "$p/root" 2>/dev/null)" = "$root" ] && echo "${p#/proc/}"
  done
}
mounts_under_root() { awk -v r="$root" '$5 == r || index($5, r "/") == 1 { print $5 }' /proc/self/mountinfo; }
cleanup() {
  local pids
  pids="$(root_pids)"
  if [ -n "$pids" ]; then
    kill $pids 2>/dev/null; sleep 2
    pids="$(root_pids)"; [ -z "$pids" ] || kill -9 $pids 2>/dev/null
    sleep 1
  fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; fi
  # Deepest first; the test volumes may still be mounted inside the checkout.
  local m
  for m in $(mounts_under_root | sort -r); do umount "$m" 2>/dev/null || umount -l "$m" 2>/dev/null; done
  [ -d "$root" ] && umount -R "$root" 2>/dev/null
  if [ -n "$(mounts_under_root)" ]; then
    say "mounts remain under $root; it is left in place:"; mounts_under_root
  elif [ "${KEEP_ROOT:-0}" != 1 ] && [ -d "$root" ]; then
    rm -rf --one-file-system "$root"
  fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

command -v debootstrap >/dev/null || { say "installing debootstrap"; apt-get install -y -qq debootstrap >/dev/null; } || exit 2
start_all=$(date +%s)
say "debootstrap --variant=minbase bookworm (log: $logs/debootstrap.log)"
t0=$(date +%s)
debootstrap --variant=minbase bookworm "$root" "$mirror" >"$logs/debootstrap.log" 2>&1 ||
  { say "debootstrap failed"; tail -20 "$logs/debootstrap.log"; exit 1; }
t_root=$(( $(date +%s) - t0 ))
say "root made in ${t_root} s"

for d in proc sys dev; do
  if [ "$d" = proc ]; then mount -t proc proc "$root/proc"; else mount --rbind "/$d" "$root/$d" && mount --make-rslave "$root/$d"; fi
done
mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"
# A chroot has no init: package scripts must not start services on this machine's ports.
printf '#!/bin/sh\nexit 101\n' > "$root/usr/sbin/policy-rc.d"; chmod 755 "$root/usr/sbin/policy-rc.d"
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null
# As an installed system has (debootstrap writes none).
[ -s "$root/etc/hosts" ] || printf '127.0.0.1\tlocalhost\n::1\t\tlocalhost ip6-localhost ip6-loopback\n' > "$root/etc/hosts"

git clone -q --no-checkout "$repo" "$root$checkout" && git -C "$root$checkout" checkout -q --detach "$commit" ||
  { say "clone failed"; exit 1; }
say "cloned $commit into $checkout ($(stat -c %a "$root/root") on /root, /tmp a tmpfs)"

# A display, as on a desktop, for `make run` (the tests make their own).
fdfile="$work/display"; rm -f "$fdfile"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fdfile" >/dev/null 2>&1 </dev/null &
xvfb_pid=$!
for _ in $(seq 1 100); do [ -s "$fdfile" ] && break; sleep 0.1; done
display=":$(head -n1 "$fdfile" 2>/dev/null)"
rm -f "$fdfile"

in_root() {  # command line: run as a login on the fresh machine would
  chroot "$root" /usr/bin/env -i HOME=/root USER=root LOGNAME=root SHELL=/bin/bash TERM=dumb \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin ${2:+DISPLAY="$2"} \
    /bin/bash -c "cd $checkout && $1" </dev/null
}
client_running() {
  local p
  for p in $(root_pids); do grep -qa 'Tolvane.exe' "/proc/$p/cmdline" 2>/dev/null && return 0; done
  return 1
}

status=0
summary=()
n=0
for cmd in "${commands[@]}"; do
  n=$((n + 1))
  log="$logs/$n.log"
  say "\$ $cmd   (log: $log)"
  t0=$(date +%s)
  if [[ "$cmd" =~ ^make[[:space:]]+run ]]; then
    in_root "$cmd" "$display" >"$log" 2>&1 &
    pid=$!
    result="FAILED: the client did not start"
    while kill -0 "$pid" 2>/dev/null; do
      if client_running; then
        sleep "$RUN_WAIT"
        if client_running; then
          result="ok: the client ran for ${RUN_WAIT} s"
          if command -v import >/dev/null; then
            import -display "$display" -window root "$work/make-run.png" 2>/dev/null && result="$result (screen: $work/make-run.png)"
          fi
        else
          result="FAILED: the client ended within ${RUN_WAIT} s"
        fi
        break
      fi
      sleep 2
    done
    elapsed=$(( $(date +%s) - t0 ))
    # End the client and the wine server of the checkout's prefix.
    in_root "WINEPREFIX=\$PWD/build/wine/run/prefix wineserver -k" >/dev/null 2>&1
    kill -- "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
    for p in $(root_pids); do kill "$p" 2>/dev/null; done
    [[ "$result" == ok* ]] || status=1
  else
    if in_root "$cmd" >"$log" 2>&1; then result="ok"; else result="FAILED (exit $?)"; status=1; fi
    elapsed=$(( $(date +%s) - t0 ))
    ctest_line="$(grep -E '^[0-9]+% tests passed' "$log" | tail -1)"
    [ -n "$ctest_line" ] && result="$result: $ctest_line"
  fi
  summary+=("$(printf '%-45s %5d s  %s' "$cmd" "$elapsed" "$result")")
  say "$result (${elapsed} s)"
  if [[ "$result" != ok* ]]; then
    tail -40 "$log"
    break
  fi
done

echo
echo "Fresh Debian 12 (minbase), checkout in $checkout, /tmp a tmpfs, commit $commit:"
printf '  %-45s %5d s  %s\n' "debootstrap" "$t_root" "ok"
for line in "${summary[@]}"; do echo "  $line"; done
echo "  total $(( $(date +%s) - start_all )) s; logs in $logs"
[ $status = 0 ] && echo "fresh machine: passed" || echo "fresh machine: FAILED"
exit $status
