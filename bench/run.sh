#!/usr/bin/env bash
# Benchmarks, each beside a reference tool in the same run; prints the ratios.
set -uo pipefail
build="${1:?build directory}"
echo "no benchmarks yet"
