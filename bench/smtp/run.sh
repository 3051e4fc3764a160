#!/usr/bin/env bash
# SMTP delivery over STARTTLS to a private exim: 50 queued 1 MB messages and one 100 MB message,
# sent by the client's session dialog and by curl; and 1,000 queued faxes of 20 kB flushed by the
# real client with AUTH CRAM-MD5, against curl with the same messages, one connection each. The
# same files to the same server, the two clients alternating; prints both times and the ratios
# beside their goals. Called by bench/run.sh with the Wine world up.
set -uo pipefail
build="$(realpath "${1:?build directory}")"
here="$(cd "$(dirname "$0")" && pwd)"
peers="$here/../../tests/smtp/peer"
source "$here/../../scripts/wine-env.sh" "$build"  # wine_cmd; the world is already up
source "$here/../common.sh"
work="$build/bench-data/smtp"
peer="$work/peer"
rm -rf "$work"
mkdir -p "$work/small" "$work/big" "$work/fax"

bash "$peers/exim_up.sh" "$peer" main || { echo "exim did not start"; exit 1; }
ok=yes
trap 'bash "$peers/exim_down.sh" "$peer" main; bash "$peers/exim_home.sh" "$peer" remove; [ "$ok" = yes ] || cat "$work/ours.err" "$work/client.err" >&2 2>/dev/null; rm -rf "$work" 2>/dev/null || { sleep 2; rm -rf "$work"; }' EXIT
port="$(cut -d' ' -f1 "$peer/main.ports")"

# Message files as the queue holds them: a header block, then base64 lines of 76 characters.
/usr/bin/python3 - "$work" <<'PY'
import base64, os, sys
work = sys.argv[1]
def message(path, size, n):
    head = ("From: bench@client.test\r\nX-Pellinor-Deliver-To: bench@peer.test\r\n"
            "Subject: bench %d\r\nMessage-Id: <bench.%d@client.test>\r\n\r\n" % (n, n)).encode()
    raw = base64.b64encode(os.urandom(size * 3 // 4 + 57))
    lines = b"\r\n".join(raw[i:i + 76] for i in range(0, len(raw), 76))
    with open(path, "wb") as f:
        f.write(head + lines[:size - len(head) - 2] + b"\r\n")
for n in range(50):
    message("%s/small/m%02d.msg" % (work, n), 1024 * 1024, n)
message(work + "/big/big.msg", 100 * 1024 * 1024, 100)
message(work + "/mid.msg", 10 * 1024 * 1024, 10)
for n in range(1000):
    message("%s/fax/f%04d.msg" % (work, n), 20 * 1024, 1000 + n)
PY

small=("$work"/small/*.msg)
faxes=("$work"/fax/*.msg)
user=faxuser; password=fax-secret  # the account of the peer's exim configuration
ours() {  # files...: seconds inside the program
  local args=()
  for f in "$@"; do args+=("$(winpath "$f")"); done
  wine_cmd wine "$build/bench/smtp/smtp_bench.exe" "$port" "$(winpath "$peer/ca.der")" "${args[@]}" 2>"$work/ours.err" | tr -d '\r'
}
client() {  # folder: seconds of the real client's flush of its *.msg files (minutes on a busy machine)
  WINE_TIMEOUT=3600 wine_cmd wine "$build/bench/smtp/smtp_bench.exe" --client "$port" "$(winpath "$peer/ca.der")" "$user" "$password" \
    "$(winpath "$1")" 2>"$work/client.err" | tr -d '\r'
}
theirs() {  # [--auth] files...: seconds for one curl per file
  local start end auth=()
  if [ "$1" = --auth ]; then auth=(--login-options AUTH=CRAM-MD5 --user "$user:$password"); shift; fi
  start=$(date +%s.%N)
  for f in "$@"; do
    curl -s --ssl-reqd --cacert "$peer/ca.crt" "smtp://localhost:$port" "${auth[@]}" --mail-from bench@client.test \
      --mail-rcpt bench@peer.test --upload-file "$f" || return 1
  done
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f\n", b - a }'
}

# exim delivers each message into its maildir after its reply, beside the next run, and writes
# its spool to the disk before the reply: every timed run starts once the previous delivery has
# ended and the disk has what was written before it.
settle() {
  for _ in $(seq 1 600); do
    [ -z "$(ls -A "$peer/exim/spool-main/input" 2>/dev/null)" ] && break
    sleep 0.1
  done
  sync
}

# Best of three, the two clients alternating. exim spends about 1.0 s or 1.4 s of processor time on
# one 100 MB message, whoever sends it (where the machine places the two processes decides), so
# every run of that pair is printed.
ours_small=""; curl_small=""; ours_big=""; curl_big=""; ours_big_runs=""; curl_big_runs=""
for _ in 1 2 3; do
  settle; t=$(ours "${small[@]}") || ok=NO; ours_small=$(best "$ours_small" "$t")
  settle; t=$(theirs "${small[@]}") || ok=NO; curl_small=$(best "$curl_small" "$t")
done
for _ in 1 2 3; do
  settle; t=$(ours "$work/big/big.msg") || ok=NO; ours_big=$(best "$ours_big" "$t"); ours_big_runs+=" $t"
  settle; t=$(theirs "$work/big/big.msg") || ok=NO; curl_big=$(best "$curl_big" "$t"); curl_big_runs+=" $t"
done
ours_fax=""; curl_fax=""
for _ in 1 2; do
  t=$(client "$work/fax") || ok=NO; ours_fax=$(best "$ours_fax" "$t")
  t=$(theirs --auth "${faxes[@]}") || ok=NO; curl_fax=$(best "$curl_fax" "$t")
done
tips=$(tr -d '\r' < "$work/ours.err" | grep -o '[0-9]*$' | tail -1)
peak_big=$(tr -d '\r' < "$work/ours.err" | sed -n 's/^peak working set: //p')
ours "$work/mid.msg" > /dev/null || ok=NO
peak_mid=$(tr -d '\r' < "$work/ours.err" | sed -n 's/^peak working set: //p')

echo "SMTP over STARTTLS to a local exim (best of three runs, of two for the faxes):"
echo "  50 x 1 MB:  curl ${curl_small} s, session dialog ${ours_small} s"
echo "  1 x 100 MB: curl ${curl_big} s, session dialog ${ours_big} s (${tips:-?} tray-tip updates)"
echo "    each run: curl${curl_big_runs} s; session dialog${ours_big_runs} s"
echo "  1,000 x 20 kB faxes with AUTH CRAM-MD5: curl ${curl_fax} s, the client's flush ${ours_fax} s"
echo "  peak working set of the session: ${peak_mid} with 10 MB, ${peak_big} with 100 MB (flat when streamed)"
verdict "SMTP session / curl, 50 x 1 MB" "$ours_small" "$curl_small" 1.0
verdict "SMTP session / curl, 1 x 100 MB" "$ours_big" "$curl_big" 1.15 \
  "since exim takes a 100 MB message at one of two speeds, whoever sends it"
verdict "client flush / curl, 1,000 faxes of 20 kB" "$ours_fax" "$curl_fax" 1.0
echo "  every file delivered: $ok"
[ "$ok" = yes ]
