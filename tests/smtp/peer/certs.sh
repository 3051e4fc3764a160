#!/usr/bin/env bash
# Test certificates in DIR, made at test time. The test CA (ca.crt, ca.der for the client's trust
# store) signs the good server certificate for "localhost" and the faulty ones; a second CA that
# no trust store holds signs one more. Each NAME.crt is what the server presents (with its chain
# where the name says so), NAME.key its key. Keys are readable by the mail server's group.
#   server          good: localhost, server authentication, valid now
#   wrongname       for another name
#   untrusted       self-signed localhost
#   unknown-nochain issued by the unknown CA, sent alone
#   unknown-chain   issued by the unknown CA, sent with that CA
#   expired         valid in 2020 only
#   notyet          valid from 2090 on
#   wrongusage      for client authentication only
set -euo pipefail
dir="${1:?folder}"
cd "$dir"
[ -f wrongusage.crt ] && [ -f ca.der ] && exit 0
quiet() { "$@" >/dev/null 2>&1; }
ca() {  # name cn
  quiet openssl req -x509 -newkey rsa:2048 -nodes -keyout "$1.key" -out "$1.crt" -days 3650 \
    -subj "/CN=$2" -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign"
}
ca ca "Tolvane Test CA"
ca unknownca "Tolvane Unknown CA"
openssl x509 -in ca.crt -outform DER -out ca.der
# name issuer cn usage start end: dates as YYYYMMDDHHMMSSZ, or "now" for ten years from today.
leaf() {
  local name=$1 issuer=$2 cn=$3 usage=$4 start=$5 end=$6
  quiet openssl req -newkey rsa:2048 -nodes -keyout "$name.key" -out "$name.csr" -subj "/CN=$cn"
  printf 'subjectAltName=DNS:%s\nextendedKeyUsage=%s\nbasicConstraints=CA:FALSE\n' "$cn" "$usage" > "$name.ext"
  if [ "$start" = now ]; then
    quiet openssl x509 -req -in "$name.csr" -CA "$issuer.crt" -CAkey "$issuer.key" -CAcreateserial \
      -out "$name.crt" -days 3650 -extfile "$name.ext"
  else
    # Dates in the past or the future need the CA tool.
    local db="$name.db"; mkdir -p "$db"; : > "$db/index"; echo 01 > "$db/serial"
    printf '[ca]\ndefault_ca=t\n[t]\ndatabase=%s/index\nserial=%s/serial\nnew_certs_dir=%s\ndefault_md=sha256\npolicy=p\nunique_subject=no\n[p]\ncommonName=supplied\n' \
      "$db" "$db" "$db" > "$db/conf"
    quiet openssl ca -batch -notext -config "$db/conf" -cert "$issuer.crt" -keyfile "$issuer.key" \
      -in "$name.csr" -out "$name.crt" -startdate "$start" -enddate "$end" -extfile "$name.ext"
    rm -rf "$db"
  fi
  rm -f "$name.csr" "$name.ext"
}
leaf server ca localhost serverAuth now now
leaf wrongname ca mail.elsewhere.test serverAuth now now
leaf unknown-nochain unknownca localhost serverAuth now now
leaf unknown-chain unknownca localhost serverAuth now now
cat unknownca.crt >> unknown-chain.crt
leaf expired ca localhost serverAuth 20200101000000Z 20210101000000Z
leaf notyet ca localhost serverAuth 20900101000000Z 20910101000000Z
leaf wrongusage ca localhost clientAuth now now
quiet openssl req -x509 -newkey rsa:2048 -nodes -keyout untrusted.key -out untrusted.crt -days 3650 \
  -subj "/CN=localhost" -addext "subjectAltName=DNS:localhost"
chgrp Debian-exim ./*.key
chmod 640 ./*.key
