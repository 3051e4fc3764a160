#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those that are missing.
set -euo pipefail
# Everything the build, the tests, `make run` and `make bench` take from the machine beyond a
# minimal Debian 12 (scripts/fresh-machine-test.sh checks that on one).
packages=(
  # build: the tool chain, and GoogleTest's sources (/usr/src/googletest)
  cmake make g++ g++-mingw-w64-x86-64-posix mingw-w64-tools googletest
  # the Wine world: the Japanese glibc locale made by localedef, a virtual display, its fonts
  locales wine wine64 fonts-wine xvfb xauth fonts-ipafont-gothic
  # GnuTLS, which Wine's TLS loads at run time (only recommended by Wine's packages)
  libgnutls30
  # the mail peers: exim and its test certificates, the scripted servers, ps to watch them
  exim4-daemon-light swaks openssl python3 python3-aiosmtpd procps
  # a queue on a small FUSE file system whose reads of one file fail, as a failing disk's do
  python3-fusepy libfuse2
  # independent readers of the output: libtiff's tools, Ghostscript, PIL
  libtiff-tools ghostscript python3-pil
  # real X input for tests, screenshots (import), the SMTP bench's reference client (curl)
  xdotool imagemagick curl
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
