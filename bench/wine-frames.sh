#!/usr/bin/env bash
# wine-frames.sh [OUT]: the frame viewer under Wine, in the frame host program:
#   a 2x2 frame set of html-1m.html from load to first paint beside four single loads of
#   the same file in a plain viewer the size of one frame (goal: at most 1.2 times their sum);
#   Back and Forward between two such sets, each step to first paint beside the load of the
#   set it shows (goal: at most that load);
#   windows and GDI objects after 100 navigations between two small frame sets beside those
#   after the first (goal: equal within 2), with the HTML page's set history of 5 and with
#   none, then after 100 Back and Forward steps;
#   an empty viewer's creation and first paint, with the windows it makes.
# Writes the figures to OUT (default: stdout only). Run by scripts/bench.sh, or alone.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../scripts/env.sh"
out=${1:-/dev/null}

"$here/../scripts/build.sh" win32 >/dev/null
inputs=${QV_BENCH_INPUTS:-$QV_BUILD/bench-inputs}
if [ ! -f "$inputs/.done" ]; then
  mkdir -p "$inputs"
  (cd "$QV_ROOT" && sh ../shared/bench/make-inputs.sh "$inputs" >/dev/null)
  touch "$inputs/.done"
fi

trap 'qv_stop_wine; qv_stop_display' EXIT
qv_ensure_display
qv_ensure_prefix
qv_start_wine
# QV_FRAME_HOST runs another build's host (a baseline) in the same way.
host=${QV_FRAME_HOST:-$QV_BUILD/win32/bin/frame_host.exe}
commit=$(git -C "$QV_ROOT" rev-parse --short HEAD)
run() { "$QV_ROOT/scripts/wine-run.sh" "$host" "$@" | tr -d '\r'; }
{
  echo "# wine-frames, commit $commit, $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, Wine $(wine --version 2>/dev/null)"
  echo "# frame host 800x600; times in milliseconds (QueryPerformanceCounter); gdi_probed counts"
  echo "# Wine's GDI handle table (its GetGuiResources answers 0, shown as gdi= and user=)"
  for rep in 1 2 3; do
    echo "== load run $rep"
    run load "Z:$inputs/html-1m.html"
  done
  for rep in 1 2; do
    echo "== steps run $rep"
    run steps "Z:$inputs/html-1m.html"
  done
  echo "== creation"
  run create 40
  echo "== objects"
  run objects 100 5
  run objects 100 0
} | tee "$out"
