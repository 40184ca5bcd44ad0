#!/usr/bin/env bash
# Runs a Windows program under Wine with the project's prefix; used by ctest as the
# cross-compiling emulator and by the run script. The exit code is the program's.
source "$(dirname "$0")/env.sh"
qv_wine_env
exec wine "$@"
