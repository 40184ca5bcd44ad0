#!/usr/bin/env bash
# Runs a Windows program under Wine with the project's prefix; used by ctest as the
# cross-compiling emulator and by the benchmarks. The exit code is the program's.
#
# The program writes into files, copied to our output once it has ended: a Wine service
# that a program starts (or that Wine restarts while a test runs) would inherit the
# program's output, and ctest would wait on a pipe that service holds open until the
# test's timeout, long after the program passed and ended.
source "$(dirname "$0")/env.sh"
qv_wine_env
out=$(mktemp "${TMPDIR:-/tmp}/qv-wine-run.XXXXXX")
err=$(mktemp "${TMPDIR:-/tmp}/qv-wine-run.XXXXXX")
trap 'rm -f "$out" "$err"' EXIT
wine "$@" >"$out" 2>"$err" &
pid=$!
trap 'kill "$pid" 2>/dev/null' TERM INT
rc=0
wait "$pid" || rc=$?
# A signal ends the first wait early; the program's own code comes from the second.
if kill -0 "$pid" 2>/dev/null; then wait "$pid" || rc=$?; fi
cat "$out"
cat "$err" >&2
exit "$rc"
