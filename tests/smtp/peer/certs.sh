#!/usr/bin/env bash
# Test certificates in DIR: a test CA (ca.crt, ca.der for the client's trust store), a server
# certificate for "localhost" signed by it, one for another name signed by it, and a self-signed
# "localhost" certificate nobody trusts. Keys are readable by the mail server's group.
set -euo pipefail
dir="${1:?folder}"
cd "$dir"
[ -f server.crt ] && [ -f ca.der ] && exit 0
quiet() { "$@" >/dev/null 2>&1; }
quiet openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.crt -days 3650 \
  -subj "/CN=Tolvane Test CA" -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign"
openssl x509 -in ca.crt -outform DER -out ca.der
leaf() {  # name cn
  quiet openssl req -newkey rsa:2048 -nodes -keyout "$1.key" -out "$1.csr" -subj "/CN=$2"
  printf 'subjectAltName=DNS:%s\nextendedKeyUsage=serverAuth\nbasicConstraints=CA:FALSE\n' "$2" > "$1.ext"
  quiet openssl x509 -req -in "$1.csr" -CA ca.crt -CAkey ca.key -CAcreateserial -out "$1.crt" -days 3650 -extfile "$1.ext"
  rm -f "$1.csr" "$1.ext"
}
leaf server localhost
leaf wrongname mail.elsewhere.test
quiet openssl req -x509 -newkey rsa:2048 -nodes -keyout untrusted.key -out untrusted.crt -days 3650 \
  -subj "/CN=localhost" -addext "subjectAltName=DNS:localhost"
chgrp Debian-exim ./*.key
chmod 640 ./*.key
