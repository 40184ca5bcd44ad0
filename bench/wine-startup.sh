#!/usr/bin/env bash
# wine-startup.sh RESULTS_FILE: start-up of Pellim.exe under Wine beside a minimal Win32
# window program built the same way, measured in one run by the project's launcher
# (process start to WaitForInputIdle, to the first visible window, and peak working set),
# the programs' runs taken in turn. Run by scripts/bench.sh, which passes the results file
# name. With QV_STARTUP_BASELINE naming another build's Pellim.exe (a Unix path), that
# program is measured as "baseline" in the same rounds, so an earlier build is compared
# under the same load; it finds the manual through the prefix's App Paths entry, as
# Pellim does.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../scripts/env.sh"
out=${1:-$QV_ROOT/bench/results/$(date -u +%Y-%m-%d)-$(git -C "$QV_ROOT" rev-parse --short HEAD)-wine-startup.txt}
runs=${QV_STARTUP_RUNS:-60}
"$QV_ROOT/scripts/build.sh" win32 >/dev/null
trap 'qv_stop_wine; qv_stop_display' EXIT
qv_ensure_display
qv_ensure_prefix
# One Wine session for all runs, so that no run pays for starting Wine's services.
qv_start_wine
qv_wine_env
bin=$QV_BUILD/win32/benchmarks
{
  echo "# wine-startup, commit $(git -C "$QV_ROOT" rev-parse --short HEAD), $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, $(wine --version)"
  echo "# medians of $runs runs each; every round runs each program once, in one session"
  [ -z "${QV_STARTUP_BASELINE:-}" ] || echo "# baseline: $QV_STARTUP_BASELINE"
  programs=("minimal=$(winepath -w "$bin/minimal_window.exe")")
  [ -z "${QV_STARTUP_BASELINE:-}" ] || programs+=("baseline=$(winepath -w "$QV_STARTUP_BASELINE")")
  programs+=("Pellim=$(winepath -w "$QV_INSTALL_DIR/Pellim.exe")")
  wine "$bin/startup_launcher.exe" "$runs" "${programs[@]}" 2>/dev/null | tr -d '\r'
} | tee "$out"
