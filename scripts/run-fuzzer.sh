#!/usr/bin/env bash
# run-fuzzer.sh FUZZER SCRATCH CORPUS [libFuzzer flags]: one deterministic fuzz run over
# the kept corpus; new inputs land in SCRATCH, which starts empty each time.
set -euo pipefail
fuzzer=$1 scratch=$2 corpus=$3; shift 3
rm -rf "$scratch"; mkdir -p "$scratch"
cd "$scratch"
exec "$fuzzer" "$@" "$scratch" "$corpus"
